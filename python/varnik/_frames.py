"""DataFrames in and out: a DataFrame's columns as the engine takes them, and report.json's
tables as DataFrames. pandas is imported only when a DataFrame is asked for."""


def _text_column(series):
    # Missing values (None, NaN, pandas.NA) are empty fields, as in a CSV file.
    return series.astype(object).where(series.notna(), "").astype(str).tolist()


def table_columns(frame):
    """The frame's column names and its columns: numbers as floats (NaN for none), durations
    as seconds, anything else as texts."""
    import pandas as pd

    names, columns = [], []
    for name in frame.columns:
        series = frame[name]
        names.append(str(name))
        if pd.api.types.is_timedelta64_dtype(series):
            series = series.dt.total_seconds()
        if pd.api.types.is_numeric_dtype(series) and not pd.api.types.is_bool_dtype(series):
            columns.append(series.to_numpy(dtype="float64", na_value=float("nan")).tolist())
        else:
            columns.append(_text_column(series))
    return names, columns


def matrix_frame(matrix):
    import pandas as pd

    codes = matrix["codes"]
    frame = pd.DataFrame(matrix["counts"], index=codes, columns=codes)
    frame.index.name = "observer1"
    frame.columns.name = "observer2"
    return frame


def codes_frame(report):
    import pandas as pd

    return pd.DataFrame(report["codes"] + [report["all"]])


def rows_frame(rows):
    if rows is None:
        return None
    import pandas as pd

    return pd.json_normalize(rows)
