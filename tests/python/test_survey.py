"""survey(): one task per profile on a LocalCluster of worker processes gives the rows
of a serial loop; a broken profile gets its error and the others go on."""

import os

import numpy as np
import pandas as pd
import pytest

import quilmar_tng as qt
from conftest import ALL_PROFILES


@pytest.fixture(scope="module")
def client():
    from distributed import Client, LocalCluster

    cluster = LocalCluster(n_workers=2, threads_per_worker=2, processes=True,
                           dashboard_address=None)
    with Client(cluster) as c:
        yield c
    cluster.close()


def test_survey_on_worker_processes_equals_a_serial_loop(client, tmp_path):
    broken = tmp_path / "broken.txt"
    broken.write_text("no numbers here\n")
    paths = ALL_PROFILES[:3] + [str(broken)] + ALL_PROFILES[3:]
    on_cluster = qt.survey(paths, client=client)
    serial = qt.survey_serial(paths)
    pd.testing.assert_frame_equal(on_cluster, serial)
    assert on_cluster["file"].tolist() == paths
    errors = on_cluster.set_index("file")["error"]
    assert "no data line" in errors[str(broken)]
    assert (errors.drop(str(broken)) == "").all()
    # The tasks really ran in two other processes.
    worker_pids = set(client.run(os.getpid).values())
    assert len(worker_pids) == 2 and os.getpid() not in worker_pids


def test_survey_rows_are_the_sweeps_picks():
    path = ALL_PROFILES[0]
    row = qt.survey_serial([path], h2=300.0).iloc[0]
    first = qt.sweep(path, h2=300.0).picks().first
    assert (row["n_star"], row["point"], row["on_edge"]) == (first.n_star, first.point,
                                                             first.on_edge)
    assert (row["depth_m"], row["x_m"], row["gn_max"]) == (first.depth, first.x, first.gn_max)


def test_profiles_travel_as_arrays(client):
    profiles = [qt.read_profile(p) for p in ALL_PROFILES[:2]]
    table = qt.survey(profiles, client=client, h2=250.0)
    np.testing.assert_array_equal(table["n_star"],
                                  [qt.sweep(p, h2=250.0).picks().first.n_star for p in profiles])
