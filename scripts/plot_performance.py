"""Plots tick cost and memory against log length from the CSV that
bench_report.py writes: plot_performance.py SERIES.csv OUT.png"""
import csv
import sys

import matplotlib

matplotlib.use("Agg")
import matplotlib.pyplot as plt  # noqa: E402

rows = list(csv.DictReader(open(sys.argv[1])))
labels = {"program": "program (compact log, grid view)", "naive": "baseline (QTableWidget, 4 strings a row)"}
fig, (cost, memory) = plt.subplots(1, 2, figsize=(11, 4.2))
for kind, style in (("program", "o-"), ("naive", "s--")):
    points = [r for r in rows if r["kind"] == kind]
    x = [int(r["log_rows"]) / 1000 for r in points]
    cost.plot(x, [float(r["tick_and_refresh_us"]) / 1000 for r in points], style, label=labels[kind])
    memory.plot(x, [int(r["bytes"]) / 2**20 for r in points], style, label=labels[kind])
cost.set(title="One tick of 1000 tasks with refresh", xlabel="log rows (thousands)", ylabel="ms")
memory.set(title="Memory of the log", xlabel="log rows (thousands)", ylabel="MiB", yscale="log")
for axes in (cost, memory):
    axes.grid(True, alpha=0.3)
    axes.legend(fontsize=8)
fig.tight_layout()
fig.savefig(sys.argv[2], dpi=100)
