"""survey(): one task per profile on a LocalCluster of worker processes gives the batch
tool's survey table and the rows of a serial loop; a broken profile gets its error and
the others go on."""

import os
import subprocess

import pandas as pd
import pytest
from distributed import Client, LocalCluster

import quilmar_tng as qt
from conftest import ALL_PROFILES, BATCH
from quilmar_tng.survey import _task_threads, profile_row


@pytest.fixture(scope="module")
def client():
    cluster = LocalCluster(n_workers=2, threads_per_worker=2, processes=True,
                           dashboard_address=None)
    with Client(cluster) as c:
        yield c
    cluster.close()


@pytest.fixture
def paths(tmp_path):
    broken = tmp_path / "broken.txt"
    broken.write_text("no numbers here\n")
    return ALL_PROFILES[:3] + [str(broken)] + ALL_PROFILES[3:]


def test_survey_on_worker_processes_equals_a_serial_loop(client, paths):
    on_cluster = qt.survey(paths, client=client, h2=300.0)
    pd.testing.assert_frame_equal(on_cluster, qt.survey_serial(paths, h2=300.0))
    assert on_cluster["file"].tolist() == paths
    failed = on_cluster.set_index("file").loc[paths[3]]
    assert failed["status"] == 1 and "no data line" in failed["error"]
    others = on_cluster.drop(index=3)
    assert (others["status"] == 0).all() and (others["error"] == "").all()
    # The tasks really ran in two other processes.
    worker_pids = set(client.run(os.getpid).values())
    assert len(worker_pids) == 2 and os.getpid() not in worker_pids


def test_a_task_shares_its_workers_threads(client):
    cores = len(os.sched_getaffinity(0))
    # Two tasks at once on each worker: one engine thread each, not every core twice.
    assert client.submit(_task_threads, pure=False).result() == 1
    with LocalCluster(n_workers=1, threads_per_worker=1, processes=False,
                      dashboard_address=":0") as single, Client(single) as one:
        # The worker's only task may use all the cores the worker may run on.
        assert one.submit(_task_threads, pure=False).result() == cores
    assert _task_threads() == cores  # a serial loop, off any worker


def test_survey_is_the_batch_tools_survey_table(paths, tmp_path):
    table = qt.survey_serial(paths, h2=300.0)
    out = tmp_path / "out"
    done = subprocess.run([BATCH, *paths, "--h2", "300", "--out-dir", str(out), "--quiet",
                           "--csv", str(tmp_path / "survey.csv")],
                          capture_output=True, text=True, timeout=300, check=False)
    assert done.returncode == 1  # the broken profile
    pd.testing.assert_frame_equal(table, qt.read_survey_table(tmp_path / "survey.csv"))


def test_profiles_are_read_again_on_the_workers_as_they_were_read(client):
    real = [p for p in ALL_PROFILES if "band6km.txt" in p]
    profiles = [qt.read_profile(p, resample="auto") for p in real]
    table = qt.survey(profiles, client=client)
    expected = qt.survey_serial(real, read_options={"resample": "auto"})
    pd.testing.assert_frame_equal(table, expected)
    assert not table["warnings"].str.contains("unevenly spaced").any()  # resampled


def test_bad_options_raise_instead_of_giving_rows():
    with pytest.raises(TypeError, match="unknown survey options: h3"):
        qt.survey_serial(ALL_PROFILES[:1], h3=1.0)
    with pytest.raises(ValueError, match="delimiter"):
        qt.survey_serial(ALL_PROFILES[:1], read_options={"delimiter": "|"})


def test_without_a_client_a_local_cluster_serves_the_call():
    table = qt.survey(ALL_PROFILES[:2], h2=300.0)
    pd.testing.assert_frame_equal(table, qt.survey_serial(ALL_PROFILES[:2], h2=300.0))


def test_a_row_is_computed_in_memory(monkeypatch, tmp_path):
    # No folder for scratch files at all: the row is still the one computed with one.
    row = profile_row(ALL_PROFILES[0], sweep_options={"h2": 300.0})
    monkeypatch.setenv("TMPDIR", str(tmp_path / "absent"))
    assert profile_row(ALL_PROFILES[0], sweep_options={"h2": 300.0}) == row
    assert row.splitlines()[1].split(",")[1] == "0"
