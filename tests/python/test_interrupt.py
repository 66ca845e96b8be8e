"""Ctrl-C during a long sweep stops it after the N* it is computing, raises
KeyboardInterrupt, and leaves everything usable; the sweep runs without the GIL."""

import os
import signal
import threading
import time

import pytest

import quilmar_tng as qt


def test_sigint_stops_a_long_sweep_cleanly(long_profile):
    profile = qt.read_profile(long_profile)
    timer = threading.Timer(0.3, os.kill, args=(os.getpid(), signal.SIGINT))
    started = time.monotonic()
    timer.start()
    try:
        with pytest.raises(KeyboardInterrupt):
            # Thousands of N* on one thread: far longer than the wait for the signal.
            qt.sweep(profile, threads=1)
    finally:
        timer.cancel()
    stopped_after = time.monotonic() - started
    print(f"stopped {stopped_after:.2f} s after the start")
    assert stopped_after < 20.0
    # The next sweep starts without the stop request.
    result = qt.sweep(profile, n1=100, n2=110, step=1, threads=1)
    assert result.n_star.tolist() == list(range(100, 111))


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
