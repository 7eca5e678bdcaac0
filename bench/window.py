#!/usr/bin/env python3
"""The window rows: the game in a real window on Xvfb at 1920 x 1080, pinned to one core.

  bench/window.py [--program build/stampede] [--seconds 30] [--core 3] [--starts 10]

- A busy NORMAL match: `stampede --autoplay --difficulty normal`, made fullscreen with F11 (as a
  player would), then measured for SECONDS: CPU time of all the game's threads (/proc/PID/stat,
  user + system), the peak resident size (VmHWM in /proc/PID/status) and the pictures the window
  presented (the game's own count, logged when it ends).
- The first start on a new machine: an empty data folder and raster cache, from the program's
  start to the log's line that the first picture is shown; and the same start again with the
  cache it filled (warm).
Prints one markdown row each, as bench/RESULTS.md has them.
"""
import argparse
import os
import re
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

SIZE = "1920x1080"
CPU_AIM, MEMORY_AIM_MIB, FPS_AIM, FIRST_AIM_MS = 35.0, 96.0, 59.5, 400.0


def start_display(core, number):
    display = ":%d" % number
    server = subprocess.Popen(["taskset", "-c", str(core), "Xvfb", display, "-screen", "0", SIZE + "x24"],
                              stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    for _ in range(100):
        if os.path.exists("/tmp/.X11-unix/X%d" % number):
            return server, display
        time.sleep(0.05)
    server.kill()
    sys.exit("window.py: Xvfb did not start on " + display)


def game_env(display, data):
    env = dict(os.environ, DISPLAY=display, SDL_AUDIODRIVER="dummy", XDG_CACHE_HOME=os.path.join(data, "xdg"))
    env.pop("SDL_RENDER_DRIVER", None)
    env.pop("WAYLAND_DISPLAY", None)
    return env


def cpu_seconds(pid):
    with open("/proc/%d/stat" % pid) as f:
        fields = f.read().rsplit(")", 1)[1].split()
    return (int(fields[11]) + int(fields[12])) / os.sysconf("SC_CLK_TCK")


def peak_mib(pid):
    with open("/proc/%d/status" % pid) as f:
        for line in f:
            if line.startswith("VmHWM:"):
                return int(line.split()[1]) / 1024
    return 0.0


def wait_for_line(stream, text, timeout):
    """Reads lines until one holds `text`; the seconds it took, or None."""
    start = time.monotonic()
    for line in stream:
        if text in line:
            return time.monotonic() - start
        if time.monotonic() - start > timeout:
            break
    return None


def play(args, display, seconds):
    """One busy match: CPU %, peak MiB, window size, and the game's count of pictures and seconds."""
    data = tempfile.mkdtemp(prefix="window-row-")
    game = subprocess.Popen(["taskset", "-c", str(args.core), args.program, "--autoplay", "--difficulty", "normal",
                             "--seed", "1", "--data-dir", data],
                            env=game_env(display, data), stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True)
    if wait_for_line(game.stderr, "the first picture is shown", 10) is None:
        game.kill()
        sys.exit("window.py: the game showed no picture")
    subprocess.run(["xdotool", "search", "--sync", "--name", "Lane Stampede", "key", "F11"],
                   env=dict(os.environ, DISPLAY=display), check=True, stdout=subprocess.DEVNULL)
    time.sleep(3)  # the match under way at the new size
    cpu0, wall0 = cpu_seconds(game.pid), time.monotonic()
    time.sleep(seconds)
    cpu1, wall1 = cpu_seconds(game.pid), time.monotonic()
    peak = peak_mib(game.pid)
    size = subprocess.run(["xdotool", "search", "--name", "Lane Stampede", "getwindowgeometry"],
                          env=dict(os.environ, DISPLAY=display), capture_output=True, text=True).stdout
    game.terminate()
    rest = game.stderr.read()
    game.wait()
    shutil.rmtree(data, ignore_errors=True)
    shown = re.search(r"window: (\d+) pictures shown in ([\d.]+) s", rest)
    geometry = re.search(r"Geometry: (\S+)", size)
    if not shown:
        sys.exit("window.py: the game did not say how many pictures it showed")
    return (100 * (cpu1 - cpu0) / (wall1 - wall0), peak, geometry.group(1) if geometry else "?",
            int(shown.group(1)), float(shown.group(2)))


def busy_match(args, display):
    # The rate from two runs, a short and a long one: the start and the resize cost both the same,
    # and the difference is what steady play shows.
    _, _, _, short_count, short_seconds = play(args, display, 2)
    cpu, peak, geometry, count, seconds = play(args, display, args.seconds)
    fps = (count - short_count) / (seconds - short_seconds)
    met = cpu <= CPU_AIM and peak <= MEMORY_AIM_MIB and fps >= FPS_AIM and geometry == SIZE
    print("| busy NORMAL match in the window (Xvfb, software renderer) | %.1f %% of a core, %.1f MiB peak, "
          "%.1f pictures a second | none: a plain measurement | %.1f %% | - | 1 | ≤ 35 %%, ≤ 96 MiB, 60 a "
          "second | %s | window %s; CPU of all its threads over %d s of play (/proc), peak resident size "
          "(VmHWM); pictures by the game's count: %d in %.1f s, less %d in %.1f s of a shorter run |"
          % (cpu, peak, fps, cpu, "met" if met else "**missed**", geometry, args.seconds, count, seconds,
             short_count, short_seconds))


def first_picture_ms(args, display, data, cold):
    if cold:
        shutil.rmtree(data, ignore_errors=True)
    start = time.monotonic()
    game = subprocess.Popen(["taskset", "-c", str(args.core), args.program, "--seed", "1", "--data-dir", data],
                            env=game_env(display, data), stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True)
    waited = wait_for_line(game.stderr, "the first picture is shown", 10)
    took = (time.monotonic() - start) * 1000 if waited is not None else float("inf")
    game.terminate()
    game.communicate()
    return took


def first_start(args, display):
    data = tempfile.mkdtemp(prefix="first-start-")
    cold, warm = [], []
    for _ in range(args.starts):
        cold.append(first_picture_ms(args, display, data, True))
        warm.append(first_picture_ms(args, display, data, False))
    shutil.rmtree(data, ignore_errors=True)
    quartiles = statistics.quantiles(cold, n=4) if len(cold) > 1 else [cold[0]] * 3
    print("| first start to the first picture in the window | %.0f ms (warm cache: %.0f ms) | none: a plain "
          "measurement | %.0f ms | %.0f – %.0f ms | %d | < 400 ms | %s | an empty data folder and raster cache "
          "each time, from the program's start to the log's first picture; warm: the same start again |"
          % (statistics.median(cold), statistics.median(warm), statistics.median(cold), quartiles[0],
             quartiles[2], len(cold), "met" if statistics.median(cold) < FIRST_AIM_MS else "**missed**"))


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--program", default="build/stampede")
    parser.add_argument("--seconds", type=int, default=30)
    parser.add_argument("--core", type=int, default=3)
    parser.add_argument("--display", type=int, default=57)
    parser.add_argument("--starts", type=int, default=10)
    args = parser.parse_args()
    args.program = os.path.abspath(args.program)
    for tool in ("Xvfb", "xdotool", "taskset"):
        if not shutil.which(tool):
            sys.exit("window.py: needs %s (apt-get install xvfb xdotool util-linux)" % tool)
    server, display = start_display(args.core + 1, args.display)
    try:
        print("| row | game | floor | ratio | quartiles | pairs | goal | | check |")
        print("| --- | --- | --- | --- | --- | --- | --- | --- | --- |")
        busy_match(args, display)
        first_start(args, display)
    finally:
        server.terminate()
        server.wait()


if __name__ == "__main__":
    main()
