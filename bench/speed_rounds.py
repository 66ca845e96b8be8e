#!/usr/bin/python3
"""The speed benchmark (quilmar_speed_bench) in several rounds, one process each, pinned
to the same cores, with its cases interleaved at random inside a round; then, per case,
the best and the median of the rounds' figures (each round's figure is its best of five),
the ratios, and the load average the rounds ran under. On a shared machine the best is
the figure other processes disturb least, the median how much they did.

    bench/speed_rounds.py [BUILD_DIR [ROUNDS [CORES]]]     (default build, 3, 0-7)
"""
import json
import os
import statistics
import subprocess
import sys
import tempfile

BUILD = sys.argv[1] if len(sys.argv) > 1 else "build"
ROUNDS = int(sys.argv[2]) if len(sys.argv) > 2 else 3
CORES = sys.argv[3] if len(sys.argv) > 3 else "0-7"
PROGRAM = os.path.join(BUILD, "bench", "quilmar_speed_bench")
VARIANTS = ["Prototype", "Engine", "EnginePrevious", "FftOnly", "EngineEstimated",
            "EngineSections", "EngineOneByOne", "EngineRealFft"]


def one_round(out_path):
    subprocess.run(["taskset", "-c", CORES, PROGRAM, "--benchmark_enable_random_interleaving=true",
                    "--benchmark_format=json", f"--benchmark_out={out_path}"],
                   stdout=subprocess.DEVNULL, check=True)
    with open(out_path) as f:
        report = json.load(f)
    figures = {}
    for b in report["benchmarks"]:
        if b.get("aggregate_name") != "min" or b.get("error_occurred"):
            continue
        key = (VARIANTS[int(b["variant"])], int(b["points"]), int(b["threads"]))
        scale = {"ms": 1e-3, "us": 1e-6, "ns": 1e-9, "s": 1.0}[b["time_unit"]]
        figures[key] = (b["real_time"] * scale, b["cpu_time"] * scale)
    return figures


def main():
    rounds, loads = [], []
    with tempfile.TemporaryDirectory(prefix="quilmar_speed_") as folder:
        for r in range(ROUNDS):
            before = os.getloadavg()[0]
            rounds.append(one_round(os.path.join(folder, f"round{r}.json")))
            loads += [before, os.getloadavg()[0]]
            print(f"round {r + 1} of {ROUNDS} done", file=sys.stderr)

    def figure(key, which, cpu=False):
        values = [r[key][1 if cpu else 0] for r in rounds if key in r]
        if not values:
            return float("nan")
        return min(values) if which == "best" else statistics.median(values)

    sizes = sorted({k[1] for r in rounds for k in r})
    many = max(k[2] for r in rounds for k in r)
    print(f"{ROUNDS} rounds on cores {CORES}; load average (1 min) from {min(loads):.1f} "
          f"to {max(loads):.1f} on {os.cpu_count()} cores")
    print("seconds per default sweep; each cell: best / median of the rounds")
    header = ["points", "ours 1t", "proto 1t", "ours/proto 1t", "prev/ours 1t",
              "estimated plans/ours 1t", "sections/ours 1t", "real fft/ours 1t", "fft/ours 1t",
              f"ours {many}t", f"ours/proto {many}t", f"real fft/ours {many}t", f"1t/{many}t",
              f"cpu {many}t/1t",
              f"one N* a call/ours {many}t", f"cpu one N* a call {many}t/1t"]
    print(" | ".join(header))
    for m in sizes:
        cells = [str(m)]

        def pair(fn, fmt):
            return " / ".join(fmt.format(fn(w)) for w in ("best", "median"))
        e1 = lambda w: figure(("Engine", m, 1), w)
        p1 = lambda w: figure(("Prototype", m, 1), w)
        prev1 = lambda w: figure(("EnginePrevious", m, 1), w)
        f1 = lambda w: figure(("FftOnly", m, 1), w)
        est1 = lambda w: figure(("EngineEstimated", m, 1), w)
        sec1 = lambda w: figure(("EngineSections", m, 1), w)
        r1 = lambda w: figure(("EngineRealFft", m, 1), w)
        r8 = lambda w: figure(("EngineRealFft", m, many), w)
        e8 = lambda w: figure(("Engine", m, many), w)
        p8 = lambda w: figure(("Prototype", m, many), w)
        c1 = lambda w: figure(("Engine", m, 1), w, cpu=True)
        c8 = lambda w: figure(("Engine", m, many), w, cpu=True)
        o8 = lambda w: figure(("EngineOneByOne", m, many), w)
        oc8 = lambda w: figure(("EngineOneByOne", m, many), w, cpu=True)
        cells += [pair(e1, "{:.4f}"), pair(p1, "{:.4f}"),
                  pair(lambda w: e1(w) / p1(w), "{:.2f}"),
                  pair(lambda w: prev1(w) / e1(w), "{:.2f}"),
                  pair(lambda w: est1(w) / e1(w), "{:.2f}"),
                  pair(lambda w: sec1(w) / e1(w), "{:.2f}"),
                  pair(lambda w: r1(w) / e1(w), "{:.2f}"),
                  pair(lambda w: f1(w) / e1(w), "{:.0%}"),
                  pair(e8, "{:.4f}"),
                  pair(lambda w: e8(w) / p8(w), "{:.2f}"),
                  pair(lambda w: r8(w) / e8(w), "{:.2f}"),
                  pair(lambda w: e1(w) / e8(w), "{:.1f}x"),
                  pair(lambda w: c8(w) / c1(w), "{:.2f}"),
                  pair(lambda w: o8(w) / e8(w), "{:.2f}"),
                  pair(lambda w: oc8(w) / c1(w), "{:.2f}")]
        print(" | ".join(cells))
    print("prev: the engine with FFTW's estimated plans, every swept section formed and one "
          "real FFT per level; estimated plans, sections, real fft: each of the three alone; "
          "fft: the sweep's real FFTs alone, measured plans (the one-FFT-per-level limit); "
          "one N* a call: the engine on many threads computing its swept N* one to a call")


if __name__ == "__main__":
    main()
