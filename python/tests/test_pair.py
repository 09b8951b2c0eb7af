"""varnik.pair against varnik-cli on every golden case: the same report.json value, the same
Notes, the same messages and exit status for a refused pair."""

import pathlib

import pytest

import varnik
from conftest import FIXTURES, run_cli, split_command_line, fixture_args

GOLDEN = sorted(p for p in (FIXTURES / "golden").iterdir() if p.is_dir())
CASES = GOLDEN + sorted(p for p in (FIXTURES / "cli").iterdir() if (p / "args").exists())


def _case(folder):
    _, options = split_command_line((folder / "args").read_text().split())
    return options, str(folder / "file1.qvf"), str(folder / "file2.qvf")


@pytest.mark.parametrize("folder", CASES, ids=lambda p: p.name)
def test_golden_case_as_varnik_cli(folder):
    options, file1, file2 = _case(folder)
    status = int((folder / "expected.rc").read_text())
    cli = run_cli([*(folder / "args").read_text().split(), file1, file2])
    if status == 0:
        result = varnik.pair(file1, file2, **options)
        assert result.report == cli.report
        assert "\n".join(result.notes) + "\n" == (folder / "expected.out").read_text()
    else:
        with pytest.raises(varnik.RefusedError) as raised:
            varnik.pair(file1, file2, **options)
        assert raised.value.status == status
        assert raised.value.messages == cli.err.splitlines()
        assert raised.value.report == cli.report  # a 0/0 kappa's report, else none
        errors = [p for p in raised.value.problems if p["severity"] == "error"]
        # A rejected pair carries its located problems; the first error's line is the one
        # varnik-cli adds after its message.
        if errors:
            assert cli.err.splitlines()[-1] == errors[0]["text"]


@pytest.mark.parametrize("folder", GOLDEN[:3], ids=lambda p: p.name)
def test_texts_give_the_files_report(folder):
    options, file1, file2 = _case(folder)
    texts = [pathlib.Path(f).read_bytes() for f in (file1, file2)]
    from_texts = varnik.pair_texts(*texts, names=(file1, file2), **options)
    assert from_texts.report == varnik.pair(file1, file2, **options).report


@pytest.mark.parametrize("options, message", [
    ({"bootstrap": 5}, "--bootstrap takes 0 (no interval) or at least 100 replicates, not 5"),
    ({"confidence": 1.5}, "--confidence takes a number between 0 and 1, not '1.5'"),
    ({"tie_rule": 4}, "--tie-rule takes a whole number from 0 to 3, not '4'"),
    ({"bootstrap_unit": "pair"}, "--bootstrap-unit takes segment or session, not 'pair'"),
])
def test_bad_option_raises_the_cli_message(options, message):
    folder = GOLDEN[0]
    with pytest.raises(varnik.InputError) as raised:
        varnik.pair(folder / "file1.qvf", folder / "file2.qvf", **options)
    assert raised.value.messages == [message]
    assert raised.value.status == 2


def test_rejected_text_locates_the_problem():
    good = (GOLDEN[0] / "file1.qvf").read_text()
    lines = good.splitlines()
    # An undefined code in the data part of the second file.
    lines[-2] = lines[-2] + " Zzz"
    with pytest.raises(varnik.RefusedError) as raised:
        varnik.pair_texts(good, "\n".join(lines) + "\n", names=("a.qvf", "b.qvf"))
    first = next(p for p in raised.value.problems if p["severity"] == "error")
    assert (first["file"], first["line"], first["severity"]) == ("b.qvf", len(lines) - 1, "error")
    assert first["text"].startswith("b.qvf:%d:" % (len(lines) - 1))
    assert first["text"] in raised.value.messages


def test_unreadable_file_raises_input_error(tmp_path):
    with pytest.raises(varnik.InputError) as raised:
        varnik.pair(tmp_path / "missing.qvf", GOLDEN[0] / "file2.qvf")
    assert "missing.qvf" in raised.value.messages[0]


def test_matrix_and_codes_frames_hold_the_report():
    result = varnik.pair(GOLDEN[0] / "file1.qvf", GOLDEN[0] / "file2.qvf")
    matrix = result.matrix
    assert list(matrix.index) == result.report["matrix"]["codes"]
    assert matrix.values.tolist() == result.report["matrix"]["counts"]
    codes = result.codes
    assert codes["code"].tolist() == [c["code"] for c in result.report["codes"]] + ["all"]
    assert codes.iloc[-1]["agreements"] == result.report["agreements"]
