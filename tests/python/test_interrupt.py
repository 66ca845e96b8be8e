"""Ctrl-C during a long sweep stops it after the N* it is computing, raises
KeyboardInterrupt, and leaves everything usable; the sweep runs without the GIL."""

import os
import signal
import threading
import time

import pytest

import quilmar_tng as qt


class HandlerError(Exception):
    pass


def _send_sigint(after):
    timer = threading.Timer(after, os.kill, args=(os.getpid(), signal.SIGINT))
    timer.start()
    return timer.cancel


def _raise_from_alarm(after):
    def handler(signum, frame):
        raise HandlerError("raised in the handler")

    previous = signal.signal(signal.SIGALRM, handler)
    signal.setitimer(signal.ITIMER_REAL, after)

    def undo():
        signal.setitimer(signal.ITIMER_REAL, 0)
        signal.signal(signal.SIGALRM, previous)

    return undo


@pytest.mark.parametrize(
    "start_signal, raised, threads",
    [
        (_send_sigint, KeyboardInterrupt, 1),
        (_send_sigint, KeyboardInterrupt, 4),
        # Any exception a Python signal handler raises ends the sweep the same way.
        (_raise_from_alarm, HandlerError, 1),
    ],
    ids=["sigint-one-thread", "sigint-four-threads", "handler-raises"],
)
def test_a_signal_stops_a_long_sweep_at_the_next_n_star(long_profile, start_signal, raised,
                                                        threads):
    profile = qt.read_profile(long_profile)
    # What a few N* cost here and now (the machine may be busy): a sweep that ran to its
    # end before the exception was raised would take about 1999 of them.
    started = time.monotonic()
    qt.sweep(profile, n1=1000, n2=1009, step=1, threads=threads)
    per_n_star = (time.monotonic() - started) / 10

    before = qt.sweep(profile, n1=100, n2=110, step=1, threads=threads)
    wait = 0.3
    undo = start_signal(wait)
    started = time.monotonic()
    try:
        with pytest.raises(raised):
            qt.sweep(profile, n1=1, n2=1999, step=1, threads=threads)
    finally:
        undo()
    stopped_after = time.monotonic() - started
    print(f"stopped {stopped_after:.2f} s after the start; one N* takes {per_n_star:.3f} s")
    assert stopped_after < wait + 2.0 + 50 * per_n_star

    # The next sweep starts without the stop request, and what came before is intact.
    after = qt.sweep(profile, n1=100, n2=110, step=1, threads=threads)
    assert after.n_star.tolist() == list(range(100, 111))
    assert after.gn_max.tolist() == before.gn_max.tolist()
    assert before.section(105).values.shape == (before.depth_levels, profile.points)


def test_other_python_threads_run_during_a_sweep(long_profile):
    profile = qt.read_profile(long_profile)
    ticks = []
    running = threading.Event()

    def count():
        running.set()
        while len(ticks) < 1000 and not done.is_set():
            ticks.append(1)
            time.sleep(0.001)

    done = threading.Event()
    counter = threading.Thread(target=count)
    counter.start()
    running.wait()
    qt.sweep(profile, n1=1, n2=60, step=1, threads=1)
    done.set()
    counter.join()
    # Holding the GIL for the whole sweep would leave the counter at a tick or two.
    assert len(ticks) > 20
