"""Builds varnik._core with the project's CMake build (the module target only), so that
`pip install --no-build-isolation .` needs nothing but Debian's build packages: cmake, g++,
python3-dev, pybind11-dev, nlohmann-json3-dev, libcli11-dev, libpugixml-dev."""

import os
import pathlib
import re
import shutil
import subprocess
import sys

from setuptools import Extension, setup
from setuptools.command.build_ext import build_ext

ROOT = pathlib.Path(__file__).resolve().parent


def project_version():
    """project(Varnik VERSION x.y.z) of the top-level CMakeLists.txt: the one version."""
    text = (ROOT / "CMakeLists.txt").read_text()
    return re.search(r"project\(Varnik VERSION ([0-9.]+)", text).group(1)


class CMakeBuild(build_ext):
    def build_extension(self, ext):
        build = pathlib.Path(self.build_temp).resolve() / "cmake"
        output = build / "module"
        subprocess.run([
            "cmake", "-S", str(ROOT), "-B", str(build), "-DCMAKE_BUILD_TYPE=Release",
            "-DVARNIK_BUILD_UI=OFF", "-DVARNIK_BUILD_TESTS=OFF", "-DVARNIK_BUILD_BENCH=OFF",
            "-DPython3_EXECUTABLE=" + sys.executable, "-DVARNIK_PYTHON_OUTPUT_DIR=" + str(output),
        ], check=True)
        jobs = os.environ.get("CMAKE_BUILD_PARALLEL_LEVEL", str(min(os.cpu_count() or 1, 6)))
        subprocess.run(["cmake", "--build", str(build), "--target", "varnik_python", "-j", jobs],
                       check=True)
        built = next((output / "varnik").glob("_core*.so"))
        target = pathlib.Path(self.get_ext_fullpath(ext.name))
        target.parent.mkdir(parents=True, exist_ok=True)
        shutil.copyfile(built, target)


# build-pip/: apart from CMake's own build/ folder of the same tree.
setup(version=project_version(), ext_modules=[Extension("varnik._core", sources=[])],
      cmdclass={"build_ext": CMakeBuild}, options={"build": {"build_base": "build-pip"}})
