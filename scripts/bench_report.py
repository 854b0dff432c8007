"""Runs the benchmarks of a build folder, prints every figure next to its
goal, and writes the series against log length as a CSV and a plot into the
build folder, or, with --refresh-docs, over the committed ones in docs/.

    bench_report.py BUILD [--refresh-docs] [--only=FUNCTION]"""
import json
import shutil
import tempfile
import os
import statistics
import subprocess
import sys
import time

arguments = [a for a in sys.argv[1:] if not a.startswith("--")]
build = arguments[0] if arguments else "build-bench"
refresh_docs = "--refresh-docs" in sys.argv[1:]
on_bus = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "outside",
                      "with-accessibility-bus.sh")
env = dict(os.environ, QT_QPA_PLATFORM="xcb")
results = []
log_bytes_per_row = 13


MEETS = {"<": lambda value, limit: value < limit, "<=": lambda value, limit: value <= limit,
         ">=": lambda value, limit: value >= limit}


def record(name, value, relation, limit, unit="", limit_text=None):
    """One figure against its goal `value RELATION LIMIT`; the goal is written here only."""
    ok = MEETS[relation](value, limit)
    goal = f"{relation} {limit_text or f'{limit:g}{unit}'}"
    results.append((name, value, goal, ok, unit))
    print(f"{'PASS' if ok else 'FAIL'}  {name}: {value:.3f}{unit}  (goal {goal})", flush=True)


def record_against_floor(name, value, floor_name, floor, limit_ratio, unit=""):
    """A figure next to its floor measured in the same run, judged by their ratio."""
    print(f"info  {name}: {value:.3f}{unit}; floor, {floor_name}: {floor:.3f}{unit}", flush=True)
    record(f"{name}, against {floor_name}", value / floor, "<=", limit_ratio, "x")


def model_figures():
    out = subprocess.run([f"{build}/bench/model_bench", "--benchmark_format=json",
                          "--benchmark_min_time=0.5"], check=True, capture_output=True, text=True, env=env).stdout
    benches = {b["name"]: b for b in json.loads(out)["benchmarks"]}
    bytes_per_row = max(b["bytes_per_row"] for n, b in benches.items() if "LogBytesPerRowAtCapacity" in n)
    global log_bytes_per_row
    log_bytes_per_row = bytes_per_row
    record("log bytes per row at 1,048,560 rows (worst of 1/100/1000 rows per tick)", bytes_per_row, "<=", 13)
    slowest = benches["BM_SlowestTickToCapacity/iterations:1"]["slowest_tick_us"]
    record("slowest single tick, 1000 tasks, empty log to full", slowest / 1000, "<", 1, " ms")
    for tasks in (1, 100, 1000):
        along = benches[f"BM_TickAlongTheLog/tasks:{tasks}/iterations:1"]
        print(f"info  model tick, {tasks} tasks: {along['empty_us']:.3f} us at an empty log, "
              f"{along['nearly_full_us']:.3f} us nearly full")
    along = benches["BM_TickAlongTheLog/tasks:1000/iterations:1"]
    record("model tick, 1000 tasks, empty log", along["empty_us"], "<=", 15, " us")
    record("model tick, 1000 tasks, nearly full log", along["nearly_full_us"], "<=", 15, " us")
    record("model tick ratio nearly full/empty", along["ratio"], "<=", 1.2)
    journal_figures(benches)
    log_growth_figures(benches)


def fresh_tick_figures(rounds=21):
    """The tick in fresh processes against the floor loop, a round being one process of each, side by
    side (which goes first alternates); then ticks on an empty list, whose memory must not grow."""
    def run(*words):
        return subprocess.run([f"{build}/bench/fresh_tick_bench", *words], check=True, capture_output=True,
                              text=True).stdout.split()
    ticks, floors, slowest = [], [], []
    for number in range(rounds):
        for mode in (("tick", "floor") if number % 2 == 0 else ("floor", "tick")):
            mean, slow = (float(word) for word in run(mode))
            (ticks if mode == "tick" else floors).append(mean)
            if mode == "tick":
                slowest.append(slow)
    ratios = sorted(tick / floor for tick, floor in zip(ticks, floors))
    within = sum(ratio <= 1.2 for ratio in ratios) / rounds
    print(f"info  fresh-process tick, 1000 tasks: {statistics.median(ticks):.3f} us; floor loop (reads the tasks, "
          f"writes 12-byte rows): {statistics.median(floors):.3f} us (medians of {rounds} rounds); ratios "
          f"{ratios[0]:.2f} to {ratios[-1]:.2f}")
    record(f"fresh-process rounds whose tick is within 1.2x of the floor loop, 1000 tasks (of {rounds})", within,
           ">=", 0.9)
    record("fresh-process tick against the floor loop, 1000 tasks, median of the rounds' ratios",
           statistics.median(ratios), "<=", 1.2)
    record("slowest single tick of a fresh process, 1000 tasks, empty log to full (median of the rounds)",
           statistics.median(slowest) / 1000, "<", 1, " ms")
    one, many = (peak_kib([f"{build}/bench/fresh_tick_bench", "empty", str(count)])[0] for count in (1, 4000000))
    print(f"info  a session followed as the window follows it, peak RSS after 1 tick on an empty list: "
          f"{one / 1024:.1f} MiB, after 4,000,000: {many / 1024:.1f} MiB (ratio {many / one:.3f})")
    record("peak RSS of 4,000,000 ticks on an empty list beyond one tick's, session as the window follows it",
           (many - one) / 1024, "<=", 1, " MiB")
    folder = tempfile.mkdtemp(prefix="empty-ticks-")
    try:
        peaks = []
        for count in (1, 4000000):
            scenario = os.path.join(folder, f"{count}.scenario")
            with open(scenario, "w") as out:
                out.write(f"start\ntick {count}\n")
            peaks.append(peak_kib([f"{build}/replay/scheduler-replay", scenario])[0])
    finally:
        shutil.rmtree(folder)
    print(f"info  scheduler-replay, peak RSS of 1 tick on an empty list: {peaks[0] / 1024:.1f} MiB, of 4,000,000: "
          f"{peaks[1] / 1024:.1f} MiB (ratio {peaks[1] / peaks[0]:.3f})")
    record("scheduler-replay: peak RSS of 4,000,000 ticks on an empty list beyond one tick's", (peaks[1] - peaks[0]) / 1024,
           "<=", 1, " MiB")


def log_growth_figures(benches):
    """The log with the statistics per row, and the tick, against tasks and the log's length."""
    def with_statistics(tasks):
        return benches[f"BM_LogAndStatisticsBytesPerRow/tasks:{tasks}/iterations:1"]
    for tasks in (1, 100, 1000):
        b = with_statistics(tasks)
        along = benches[f"BM_TickAlongTheLog/tasks:{tasks}/iterations:1"]
        print(f"info  {tasks} tasks: tick {along['empty_us'] * 1000 / tasks:.1f} ns a task at an empty log, "
              f"{along['nearly_full_us'] * 1000 / tasks:.1f} nearly full; log and statistics "
              f"{b['bytes_per_row_quarter']:.2f} B/row at a quarter of the log, {b['bytes_per_row_half']:.2f} at half, "
              f"{b['bytes_per_row_full']:.2f} full")
    worst = max(with_statistics(tasks)["bytes_per_row_full"] for tasks in (1, 100, 1000))
    record("log and statistics bytes per row at a full log (worst of 1/100/1000 rows per tick)", worst, "<=", 13)


def journal_figures(benches):
    without = benches["BM_BatchThroughTheSession/journal:0"]["real_time"]
    journaled = benches["BM_BatchThroughTheSession/journal:1"]["real_time"]
    print(f"info  a 1 ms batch of 1000 tasks through the command layer: {without:.1f} us without the journal, "
          f"{journaled:.1f} us with it")
    record("the same batch with the session journal against without", journaled / without, "<=", 1.1)


def replay_figures():
    out = subprocess.run([f"{build}/bench/replay_bench", "--benchmark_format=json"], check=True,
                         capture_output=True, text=True).stdout
    benches = {b["name"]: b for b in json.loads(out)["benchmarks"]}
    ms = benches["BM_ReplayFullLogAndWriteTsv/iterations:3"]["real_time"]
    record("scheduler-replay: full log (1000 tasks, 1,048 ticks) replayed and its TSV written", ms, "<", 1000, " ms")
    few, many = (benches[f"BM_ReplayAdds/adds:{adds}/iterations:3"]["per_add"] * 1e9 for adds in (10000, 1000000))
    print(f"info  scenarios of adds replayed: {few:.0f} ns an add at 10,000, {many:.0f} ns at 1,000,000")
    record("time per add replayed, 1,000,000 adds against 10,000", many / few, "<=", 1.5)


def class_check_figures():
    out = subprocess.run([sys.executable, "bench/check_class_bench.py", f"{build}/replay/scheduler-replay", "--json"],
                         check=True, capture_output=True, text=True).stdout
    figures = json.loads(out)
    record("scheduler-replay: 300 answers by --check-class", figures["check_class_ms"], "<", 1000, " ms")
    ratio = figures["single_runs_ms"] / figures["check_class_ms"]
    record("300 single --expect runs against one --check-class", ratio, ">=", 5, "x")


def peak_kib(command):
    """The peak resident memory of one run of `command`, in KiB, as GNU time reads it
    (a child's own figure from Python would start at the forking interpreter's size)."""
    report = subprocess.run(["/usr/bin/time", "-f", "%M"] + command, stdout=subprocess.DEVNULL,
                            stderr=subprocess.PIPE, text=True)
    return int(report.stderr.strip().splitlines()[-1]), report.returncode


def replay_memory_figures():
    """A full-log replay writing all three outputs against the log's own size."""
    tool = f"{build}/replay/scheduler-replay"
    folder = tempfile.mkdtemp(prefix="replay-memory-")
    try:
        small = os.path.join(folder, "small.scenario")
        with open(small, "w") as out:
            out.write("add A 1 1\nstart\ntick 1\n")
        full = os.path.join(folder, "full.scenario")
        with open(full, "w") as out:
            for i in range(1000):
                out.write(f"add T{i} 1000000 {1 + i % 1000}\n")
            out.write("start\ntick 2000\n")
        startup, _ = peak_kib([tool, small])
        outputs = [os.path.join(folder, name) for name in ("log.tsv", "stats.tsv", "chart.svg")]
        peak, status = peak_kib([tool, full, "--log", outputs[0], "--stats", outputs[1], "--chart", outputs[2]])
        if status != 3:
            raise RuntimeError(f"the full-log replay ended with status {status}")
    finally:
        shutil.rmtree(folder)
    log_kib = 1048000 * log_bytes_per_row / 1024
    goal = 1.5 * log_kib + startup
    print(f"info  scheduler-replay start-up {startup} KiB, log {log_kib:.0f} KiB")
    record("scheduler-replay: peak memory of a full-log replay with log, statistics and chart", peak / 1024,
           "<=", goal / 1024, " MiB", f"1.5 x log + start-up = {goal / 1024:.1f} MiB")


def timed_run(command, expected_status):
    """The wall time in seconds and the peak resident memory in KiB of one run of `command`."""
    started = time.perf_counter()
    peak, status = peak_kib(command)
    took = time.perf_counter() - started
    if status != expected_status:
        raise RuntimeError(f"{' '.join(command)} ended with status {status}, not {expected_status}")
    return took, peak


def replay_floor_figures(rounds=7):
    """The replay of a full log (1000 tasks) writing the log, and all three outputs, against a program
    writing the same bytes through the same kind of output file; --expect on that log as the answer
    against the replay with --log. Every figure and its floor in the same round, medians of the rounds."""
    tool, floor = f"{build}/replay/scheduler-replay", f"{build}/bench/stream_floor_bench"
    folder = tempfile.mkdtemp(prefix="replay-floor-")
    try:
        full = os.path.join(folder, "full.scenario")
        with open(full, "w") as out:
            for i in range(1000):
                out.write(f"add T{i} 1000000 {1 + i % 1000}\n")
            out.write("start\ntick 2000\n")
        names = ("log.tsv", "stats.tsv", "chart.svg")
        made = [os.path.join(folder, "replay-" + name) for name in names]
        floors = [os.path.join(folder, "floor-" + name) for name in names]
        answer = os.path.join(folder, "answer.tsv")
        both = [a for pair in zip(made, floors) for a in pair]
        log_only = [tool, full, "--log", made[0]]
        all_three = [tool, full, "--log", made[0], "--stats", made[1], "--chart", made[2]]
        figures = {key: [] for key in ("log", "log_floor", "all", "all_floor", "expect", "expect_kib", "log_kib")}
        for round_ in range(rounds + 1):
            log_time, log_kib = timed_run(log_only, 3)
            log_floor = float(subprocess.run([floor] + both[:2], check=True, capture_output=True, text=True).stdout)
            all_time, _ = timed_run(all_three, 3)
            all_floor = float(subprocess.run([floor] + both, check=True, capture_output=True, text=True).stdout)
            if round_ == 0:
                shutil.copyfile(made[0], answer)
                continue  # the first round makes the files the later ones write over
            expect_time, expect_kib = timed_run([tool, full, "--expect", answer], 3)
            for key, value in (("log", log_time), ("log_floor", log_floor), ("all", all_time),
                               ("all_floor", all_floor), ("expect", expect_time), ("expect_kib", expect_kib),
                               ("log_kib", log_kib)):
                figures[key].append(value)
    finally:
        shutil.rmtree(folder)
    m = {key: statistics.median(values) for key, values in figures.items()}
    print(f"info  full-log replay, medians of {rounds} rounds; load {os.getloadavg()[0]:.1f}")
    record_against_floor("scheduler-replay --log, full log", m["log"], "the same bytes through one stream",
                         m["log_floor"], 1.5, " s")
    record_against_floor("scheduler-replay --log --stats --chart, full log", m["all"],
                         "the same bytes through one stream each", m["all_floor"], 1.5, " s")
    record_against_floor("scheduler-replay --expect, that log as the answer: time", m["expect"],
                         "the same replay with --log", m["log"], 1.5, " s")
    record_against_floor("scheduler-replay --expect, that log as the answer: peak memory", m["expect_kib"] / 1024,
                         "the same replay with --log", m["log_kib"] / 1024, 1.5, " MiB")


def window_figures():
    out = subprocess.run([f"{build}/bench/window_bench"], check=True, capture_output=True, text=True,
                         env=env).stdout
    figures = {}
    series = []
    for line in out.splitlines():
        parts = line.split()
        if parts[:1] == ["figure"]:
            figures[parts[1]] = float(parts[2])
        elif parts[:1] == ["series"]:
            series.append((parts[1], int(parts[2]), float(parts[3]), int(parts[4])))
    f = figures
    record("tick rate, 1 ms, 10 tasks, 10 s, window shown", f["ticks_per_second_10_tasks"], ">=", 990, " /s")
    record("CPU share of one core meanwhile", f["cpu_share_10_tasks"], "<=", 0.5)
    record("tick rate, 1 ms, 1000 tasks, empty log to full", f["ticks_per_second_1000_tasks_to_full"],
           ">=", 990, " /s")
    print(f"info  {f['ticks_until_full_1000_tasks']:.0f} ticks until full, log found full "
          f"{f['seconds_from_start_until_full_1000_tasks']:.3f} s after start (batches of about 16 ms)")
    record("display refresh, log at 1,048,560 rows", f["refresh_ms_full_log"], "<=", 2, " ms")
    print(f"info  display refresh at an empty log: {f['refresh_ms_empty_log']:.3f} ms")
    record("display refresh ratio full/empty", f["refresh_ratio_full_to_empty"], "<=", 1.5)
    record("list of 10,000: one line added, with relayout and paint", f["list_add_ms_10000_tasks"], "<=", 1, " ms")
    record("list of 10,000: one line removed, with relayout and paint", f["list_remove_ms_10000_tasks"],
           "<=", 1, " ms")
    print(f"info  baseline QListWidget clear-and-refill of 10,000 lines: "
          f"{f['baseline_list_refill_ms_10000_tasks']:.1f} ms")
    print(f"info  baseline QListView (uniform item sizes) over the same model, 10,000 lines: "
          f"{f['listview_add_ms_10000_tasks']:.3f} ms to add a line, {f['listview_remove_ms_10000_tasks']:.3f} ms to "
          f"remove one")
    print(f"info  baseline QTableView (fixed sections) over the log, one tick of 1000 tasks with its refresh: "
          f"{f['tableview_tick_refresh_ms_empty_log']:.3f} ms at an empty log, "
          f"{f['tableview_tick_refresh_ms_full_log']:.3f} ms nearly full")
    print(f"info  name field, repaint: {f['name_field_repaint_ms_short']:.3f} ms with a short name, "
          f"{f['name_field_repaint_ms_10mb']:.3f} ms with a 10 MB one; key press: {f['name_field_key_ms_short']:.3f} "
          f"and {f['name_field_key_ms_10mb']:.3f} ms")
    record("name field with a 10 MB name against a short one, repaint or key press", f["name_field_ratio_10mb_to_short"],
           "<=", 2)
    record("one 1 ms batch (16 ticks) of 1000 tasks with its refresh", f["batch16_ms_1000_tasks"], "<=", 16, " ms")
    record("opening a scenario that fills the log with 1000 tasks, to pixels",
           f["open_full_log_scenario_ms_1000_tasks"], "<", 1500,
           " ms")
    record("one undo (Ctrl+Z to repainted window), full log, 1000 tasks", f["undo_worst_ms_full_log_1000_tasks"],
           "<=", 100, " ms")
    print(f"info  undo at a full log of 1000 tasks: {f['undo_ms_full_log_1000_tasks']:.1f} ms on average over 20, "
          f"history {f['undo_history_bytes_full_log_1000_tasks'] / 1024:.0f} KiB for "
          f"{f['undo_history_steps_full_log_1000_tasks']:.0f} steps "
          f"({f['undo_history_bytes_full_log_1000_tasks'] / f['log_rows_full_log_1000_tasks']:.2f} bytes a log row); "
          f"ten queued Ctrl+Z (a held key) in {f['undo_10_queued_ms_full_log_1000_tasks']:.1f} ms")
    accessible = accessible_batch()
    record("the same with a screen reader's accessibility bus on", accessible, "<=", 16, " ms")
    ratio = accessible / f["batch16_ms_1000_tasks"]
    record("that batch with the bus on against off", ratio, "<=", 2)
    analysis_figures(f)
    program = [(rows, us) for kind, rows, us, _ in series if kind == "program"]
    (_, at_empty), (_, at_full) = program[0], program[-1]
    print(f"info  one tick of 1000 tasks with its refresh, window shown: {at_empty / 1000:.3f} ms at an empty log, "
          f"{at_full / 1000:.3f} ms nearly full (ratio {at_full / at_empty:.2f})")
    return series


def analysis_figures(f):
    """The second window, "Диаграмма и статистика", beside the figures with it closed."""
    record("tick rate, 1 ms, 10 tasks, 10 s, analysis window open", f["ticks_per_second_10_tasks_analysis"],
           ">=", 990, " /s")
    record("CPU share of one core meanwhile, analysis window open", f["cpu_share_10_tasks_analysis"], "<=", 0.5)
    print(f"info  the same with it closed: {f['ticks_per_second_10_tasks']:.1f} /s at "
          f"{f['cpu_share_10_tasks']:.3f} of a core")
    record("tick rate, 1 ms, 10 tasks, 10 s, its page Сравнение shown", f["ticks_per_second_10_tasks_comparison"],
           ">=", 990, " /s")
    record("CPU share of one core meanwhile, Сравнение shown", f["cpu_share_10_tasks_comparison"], "<=", 0.5)
    full = f["seconds_from_start_until_full_1000_tasks_analysis"]
    record("1000 tasks at 1 ms, start to full log, analysis window open", full, "<=", 1.1, " s")
    full = f["seconds_from_start_until_full_1000_tasks_comparison"]
    record("1000 tasks at 1 ms, start to full log, Сравнение shown", full, "<=", 1.1, " s")
    print(f"info  the same with it closed: {f['seconds_from_start_until_full_1000_tasks']:.3f} s; tick rate "
          f"{f['ticks_per_second_1000_tasks_to_full_analysis']:.1f} /s open, "
          f"{f['ticks_per_second_1000_tasks_to_full']:.1f} /s closed")
    views = {"timeline, newest ticks": "analysis_timeline_repaint_ms",
             "timeline, whole run in bands": "analysis_timeline_whole_run_repaint_ms",
             "log view": "analysis_log_repaint_ms", "statistics table": "analysis_statistics_repaint_ms"}
    for view, name in views.items():
        worst = max(f[f"{name}_1_tasks"], f[f"{name}_10_tasks"], f[f"{name}_1000_tasks"])
        record(f"repaint of the {view} at a full log (worst of 1, 10 and 1000 tasks)", worst, "<=", 16, " ms")
    open_bytes = max(f["analysis_bytes_per_row_window_open_1_tasks"], f["analysis_bytes_per_row_window_open_10_tasks"])
    record("bytes a log row beyond the log, statistics and analysis window open (worst of 1 and 10 tasks)",
           open_bytes, "<=", 8)
    for tasks in (1, 10):
        print(f"info  {tasks} tasks: the statistics the main window keeps anyway "
              f"{f[f'analysis_bytes_per_row_window_closed_{tasks}_tasks']:.3f} bytes a row, with the window open "
              f"{f[f'analysis_bytes_per_row_window_open_{tasks}_tasks']:.3f}; Qt's QTableView over the same log "
              f"alone: {f[f'tableview_bytes_per_row_full_log_{tasks}_tasks']:.3f} bytes a row")
    print(f"info  log view, one tick of 1000 tasks with its refresh and paint, nearly full: "
          f"{f['analysis_log_view_tick_refresh_ms_full_log']:.3f} ms (QTableView over the plain log: "
          f"{f['tableview_tick_refresh_ms_full_log']:.3f} ms)")


def load_average():
    with open("/proc/loadavg") as loadavg:
        return " ".join(loadavg.read().split()[:3])


def analysis_cpu_figures(rounds=int(os.environ.get("SCHEDULER_BENCH_ROUNDS", "5"))):
    """The analysis window's CPU at 1 ms ticks of 10 tasks next to the same run with it closed and
    to a bare window counting at 60 Hz, each round measuring all of them; medians over the rounds."""
    names = ["cpu_share_counting_label_60_hz", "cpu_share_10_tasks", "cpu_share_10_tasks_analysis",
             "cpu_share_10_tasks_comparison", "ticks_per_second_10_tasks_analysis",
             "ticks_per_second_10_tasks_comparison", "repaint_worst_ms_10_tasks_analysis",
             "repaint_worst_ms_10_tasks_comparison", "repaint_median_ms_10_tasks_analysis"]
    samples = {name: [] for name in names}
    for round_ in range(rounds):
        load = load_average()
        out = subprocess.run([f"{build}/bench/window_bench", "rate10"], check=True, capture_output=True,
                             text=True, env=env).stdout
        f = {parts[1]: float(parts[2]) for parts in map(str.split, out.splitlines()) if parts[:1] == ["figure"]}
        for name in names:
            samples[name].append(f[name])
        print(f"info  round {round_ + 1} of {rounds} (load average {load}): CPU share "
              f"{f['cpu_share_10_tasks_analysis']:.3f} open, {f['cpu_share_10_tasks_comparison']:.3f} with "
              f"Сравнение, {f['cpu_share_10_tasks']:.3f} closed, {f['cpu_share_counting_label_60_hz']:.3f} "
              f"counter window", flush=True)
    m = {name: statistics.median(values) for name, values in samples.items()}
    floor, closed, shown = m["cpu_share_counting_label_60_hz"], m["cpu_share_10_tasks"], m["cpu_share_10_tasks_analysis"]
    print(f"info  medians of {rounds}: analysis window open {shown:.3f} core, closed {closed:.3f}, a bare window "
          f"counting at 60 Hz {floor:.3f} (open/closed {shown / closed:.2f}, open/counter {shown / floor:.2f}); "
          f"Сравнение shown {m['cpu_share_10_tasks_comparison']:.3f}")
    record(f"CPU share, 1 ms, 10 tasks, analysis window open (median of {rounds})", shown, "<=", 0.1, " core")
    for page, suffix in (("analysis window open", "analysis"), ("Сравнение shown", "comparison")):
        record(f"tick rate meanwhile, {page} (median of {rounds})", m[f"ticks_per_second_10_tasks_{suffix}"],
               ">=", 990, " /s")
        record(f"slowest repaint of the analysis window meanwhile, {page} (median of {rounds})",
               m[f"repaint_worst_ms_10_tasks_{suffix}"], "<=", 16, " ms")
    print(f"info  median repaint of the analysis window meanwhile: {m['repaint_median_ms_10_tasks_analysis']:.3f} ms")


def accessible_batch():
    out = subprocess.run([on_bus, f"{build}/bench/window_bench", "batch"], check=True, capture_output=True,
                         text=True).stdout
    for line in out.splitlines():
        parts = line.split()
        if parts[:2] == ["figure", "batch16_ms_1000_tasks_accessible"]:
            return float(parts[2])
    raise SystemExit("the accessibility bus did not come up for the batch figure")


def first_paint(program):
    """Milliseconds from spawning `program` to its first paint, and its peak RSS in MiB then."""
    started = time.time()
    out = subprocess.run([f"{build}/bench/{program}"], check=True, capture_output=True, text=True, env=env).stdout
    values = dict(line.split() for line in out.splitlines() if line.strip())
    return (float(values["painted_at_unix_seconds"]) - started) * 1000, int(values["peak_rss_kib"]) / 1024


def startup_figures():
    """The program's start-up against a bare window with a line edit and a spin box, taken in turns."""
    rounds = [(first_paint("startup_bench"), first_paint("floor_window_bench")) for _ in range(7)]
    wall = statistics.median(program[0] for program, _ in rounds)
    peak = statistics.median(program[1] for program, _ in rounds)
    floor_wall = statistics.median(floor[0] for _, floor in rounds)
    floor_peak = statistics.median(floor[1] for _, floor in rounds)
    record("start-up to the first painted window (median of 7)", wall, "<=", 150, " ms")
    record("peak memory at the first paint", peak, "<=", 40, " MiB")
    record_against_floor("start-up to the first painted window (median of 7)", wall,
                         "a bare window with a line edit and a spin box", floor_wall, 1.2, " ms")
    record_against_floor("peak memory at the first paint", peak,
                         "a bare window with a line edit and a spin box", floor_peak, 1.2, " MiB")


def undo_and_keystroke_figures():
    """Undo at growing log lengths and at a full log against Ctrl+End there; a keystroke at a full log against
    one into a bare window with a line edit and a spin box; each a median of several, floors in the same run."""
    out = subprocess.run([f"{build}/bench/window_bench", "undo"], check=True, capture_output=True, text=True,
                         env=env).stdout
    out += subprocess.run([f"{build}/bench/window_bench", "keystroke"], check=True, capture_output=True, text=True,
                          env=env).stdout
    f = {parts[1]: float(parts[2]) for parts in (line.split() for line in out.splitlines())
         if parts[:1] == ["figure"]}
    undo = f["undo_median_ms_full_log_1000_tasks"]
    record("one undo (Ctrl+Z to pixels), full log, 1000 tasks, median of 7", undo, "<=", 10, " ms")
    ctrl_end = f["ctrl_end_median_ms_full_log_1000_tasks"]
    print(f"info  one undo at a full log against Ctrl+End at the same log ({ctrl_end:.2f} ms): {undo / ctrl_end:.2f} x")
    along = sorted((int(name.rsplit("_", 1)[1]), value) for name, value in f.items()
                   if name.startswith("undo_median_ms_1000_tasks_ticks_"))
    print("info  one undo, 1000 tasks, against the ticks of the run: "
          + ", ".join(f"{ticks} ticks {ms:.2f} ms" for ticks, ms in along))
    if "undo_checkpoints_full_log_1000_tasks" in f:
        print(f"info  saved moments at a full log: {f['undo_checkpoints_full_log_1000_tasks']:.0f}, "
              f"{f['undo_checkpoint_bytes_full_log_1000_tasks'] / 2**20:.1f} MiB")
    print(f"info  one undo at a full log {along[-1][1]:.2f} ms, at an eighth ({along[0][0]} ticks) {along[0][1]:.2f} ms")
    record("one undo at a full log against the same at an eighth of it", along[-1][1] / along[0][1], "<=", 1.2, "x")
    record_against_floor("a keystroke into Имя: at a full log of 1000 tasks, to pixels",
                         f["keystroke_ms_full_log_1000_tasks"], "a keystroke into a bare window's line edit",
                         f["keystroke_ms_floor_window"], 1.2, " ms")


def write_series(series):
    folder = "docs" if refresh_docs else build
    os.makedirs(folder, exist_ok=True)
    csv_path, png_path = f"{folder}/performance-series.csv", f"{folder}/performance.png"
    with open(csv_path, "w") as csv:
        csv.write("kind,log_rows,tick_and_refresh_us,bytes\n")
        for kind, rows, us, size in series:
            csv.write(f"{kind},{rows},{us},{size}\n")
    subprocess.run([sys.executable, "scripts/plot_performance.py", csv_path, png_path], check=True)
    print(f"wrote {csv_path} and {png_path}")


# --only=FUNCTION: that group of figures alone, e.g. --only=replay_floor_figures.
only = next((a.split("=", 1)[1] for a in sys.argv[1:] if a.startswith("--only=")), None)
if only:
    globals()[only]()
    sys.exit(0 if all(r[3] for r in results) else 1)
model_figures()
fresh_tick_figures()
replay_figures()
class_check_figures()
replay_memory_figures()
replay_floor_figures()
series = window_figures()
analysis_cpu_figures()
startup_figures()
undo_and_keystroke_figures()
write_series(series)
failed = [r for r in results if not r[3]]
print(f"{len(results) - len(failed)} of {len(results)} figures meet their goals")
sys.exit(1 if failed else 0)
