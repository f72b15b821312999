"""pip installs the package from the checkout without any download, and the installed package
finds the library bundled beside it."""

import json
import os
import shutil
import subprocess
import sys

import velkorn
from conftest import LIBRARY, PYTHON_DIR


def test_pip_install_bundles_the_library(tmp_path, batch_folder):
    # A copy of the package folder, with the built library beside the package as an
    # installation bundles it.
    source = tmp_path / "python"
    shutil.copytree(PYTHON_DIR, source, ignore=shutil.ignore_patterns("tests", "build", "*.egg-info", "__pycache__"))
    shutil.copy(LIBRARY, source / "velkorn" / "libvelkorn.so")
    env_dir = tmp_path / "env"
    subprocess.run([sys.executable, "-m", "venv", "--system-site-packages", str(env_dir)], check=True)
    python = str(env_dir / "bin" / "python")
    subprocess.run([python, "-m", "pip", "install", "--no-build-isolation", "--no-index", "--quiet", str(source)],
                   check=True)

    cfg = batch_folder["GBK_NAME"]
    program = (
        "import json, velkorn\n"
        "r = velkorn.analyse(%r)\n"
        "print(json.dumps([velkorn.__file__, velkorn.find_library(), r.UnitName, r.FaultTypeCode, r.Distance,"
        " r.TriggerTime.isoformat(), r.report_path]))\n" % cfg
    )
    env = {k: v for k, v in os.environ.items() if k not in ("VELKORN_LIBRARY", "PYTHONPATH")}
    out = subprocess.run([python, "-c", program], check=True, capture_output=True, encoding="utf-8", env=env,
                         cwd=str(tmp_path)).stdout
    package, library, unit, code, distance, trigger, report = json.loads(out)
    installed = os.path.dirname(package)
    assert installed.startswith(str(env_dir)) and not installed.startswith(PYTHON_DIR)
    assert library == os.path.join(installed, "libvelkorn.so")
    here = velkorn.analyse(cfg)
    assert [unit, code, distance, trigger, report] == [here.UnitName, here.FaultTypeCode, here.Distance,
                                                       here.TriggerTime.isoformat(), here.report_path]
