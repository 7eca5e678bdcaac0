#!/usr/bin/env bash
# Runs every floor benchmark (bench/floor) and writes bench/RESULTS.md: the machine, each row's
# figure and floor, the median per-pair ratio with its quartiles, the bot's win rates (some 90 s
# of the run), and the command.
#   bench/run.sh            # 60 pairs a row
#   bench/run.sh 200        # more pairs for a steadier figure
set -euo pipefail
cd "$(dirname "$0")/.."
pairs=${1:-60}
build=${BUILD_DIR:-build}
if [ ! -f "$build/CMakeCache.txt" ]; then
  cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release >/dev/null
fi
cmake --build "$build" --target floorbench stampede -j "$(nproc 2>/dev/null || echo 2)" >/dev/null

# One core for every row, the last by default (the first ones take most of the other work).
core=${CORE:-$(($(nproc) - 1))}
table=$(taskset -c "$core" "$build/floorbench" --pairs "$pairs")
# The window rows need a virtual display and a way to press F11; the game on the core before
# the rows' one, its display on that one.
if command -v Xvfb >/dev/null && command -v xdotool >/dev/null; then
  window=$(python3 bench/window.py --program "$build/stampede" --core $((core > 0 ? core - 1 : 0)) | tail -n +3)
else
  window="| the window rows | not run: Xvfb and xdotool are needed | | | | | | | |"
fi
command="bench/run.sh $pairs   (taskset -c $core floorbench --pairs $pairs)"
cpu=$(lscpu 2>/dev/null | sed -n 's/^Model name: *//p' | head -n 1)
box2d=$(dpkg-query -W -f '${Version}' libbox2d-dev 2>/dev/null || echo unknown)
sdl=$(dpkg-query -W -f '${Version}' libsdl2-dev 2>/dev/null || echo unknown)

# The test-time section (bench/test_time.sh) and the network-match rows after it (the
# benchmarks' BM_NetMatch rows) are measured apart and carried over as they stand.
test_time=$(sed -n '/^## Test time on two cores/,$p' bench/RESULTS.md 2>/dev/null || true)

cat >bench/RESULTS.md <<RESULTS
# Floor benchmarks

Each row times the game against a floor that does the same work with the bare library, in the
same process and run (processes for the start rows), in alternation (game, floor, floor, game,
...), all on one core (\`taskset\`; the programs a row starts inherit it). The ratio is the median
of the per-pair ratios, with the first and third quartiles; the game and floor columns are median
wall times of one unit of work, the CPU columns the same for CPU time (every thread's, the
programs' own for the process rows). The check column says how the floor was held to the same
work.

- Machine: ${cpu:-unknown}, $(nproc) cores, $(uname -sr); load average $(cut -d' ' -f1-3 /proc/loadavg) when it ran (shared with other builds)
- Libraries: Box2D $box2d, SDL2 $sdl; software renderer, offscreen, 1920 × 1080
- Command: \`$command\`, $(date -u '+%Y-%m-%d %H:%M UTC'), commit $(git rev-parse --short HEAD 2>/dev/null || echo -)

$table

## Notes

- Physics: the floor builds the same bodies (same definitions, fixtures and masses, in the same
  order), writes the same velocities and steps with the same time step and iterations; the two
  worlds are compared body by body, position and velocity to the bit.
- Match frames, whole matches and crowded frames: the floor is a bare Box2D world replaying every
  call the engine made to its world (bodies and fixtures made and destroyed, shapes, masses,
  velocities, placements, steps), journaled in a first run of the same match by an observer the
  benchmark hands to that runtime's physics (\`PhysicsSystem::setJournal\`); the worlds are
  compared the same way. The bot's matches (\`app/Autoplay\`, seed 1 for the frame rows, seeds 1
  to 3 of NORMAL and HARD for the whole matches) are played again without the bot, its taps given
  at the same frames. A match frame is timed only where the match is busy: 30 frames in a row with
  both sides' bulls in the lanes, 10 to 20 of them, the batches spread over the whole match. The
  crowded frames place the bulls from the real templates (half a side, over the five lanes from
  both ends) in an offline match whose lives cannot run out; the game's own cost is its CPU time
  less the replay's, a bull the mean number of bulls in the lanes while timed.
- Box2D's step timers: \`b2World::Step\` times every phase of itself (b2Timer, per island too)
  into \`b2Profile\`, which nothing reads, and Debian's build has no switch for it. The library
  calls its timer through the PLT, so the physics (\`engine/physics/PhysicsSystem.cpp\`) defines
  \`b2Timer\` with a timer that never reads the clock, for every program that has the physics:
  the game, the tests and both sides of every benchmark.
- Drawing: the floor draws the game's own copies, fills and shapes of that frame with SDL calls
  alone, every texture made by SDL_image and SDL_ttf at the size the game drew it (so each copy is
  at its texture's own size); the two pictures are compared pixel for pixel. The warm rows draw
  one state again and again (the game's kept picture makes that one copy; the floor copies the
  same picture). The moving rows run a frame of game time, untimed, before each frame drawn, as
  in play; the floor replays each frame's calls a batch later: the same places of its own kept
  picture cleared and redrawn, clipped, and the picture copied, or every call where the game drew
  the frame directly. Every frame's picture is compared by a 64-bit print, the last pixel for
  pixel. Two moving rows have a floor that keeps no picture: every call of every frame after a
  clear, as a renderer without the kept picture would (mid-match: the kept picture's gain; 200
  bulls: a crowd of both sides, types 1 to 4, placed from the real templates along the five lanes
  and topped up at the spawn points before each frame, both lives kept full).
- Start rows: the first frame is \`stampede --screenshot FILE --after 0\` against a program that
  starts SDL's offscreen video, a software renderer, the font, presents one frame of the same
  picture and writes it as the same PNG. The game keeps SVG rasters on disk, keyed by the file's
  content and the size (\`cache/rasters\` in the \`--data-dir\`, else in \`\$XDG_CACHE_HOME\` or
  \`~/.cache/lane-stampede\`), so the row times a start with that cache filled by the row's own
  first run, as every start after the first on a machine; a very first start rasterises every
  sprite and takes longer (the window rows time it). The raster cache keeps within 64 MiB, letting
  the entries used least recently go. The headless start is
  \`stampede --headless --drive\` quitting at once against a program with the same shared
  libraries that parses the scene (SDL_mixer is opened only when a window wants sound, so neither
  loads it). Peak memory is GNU time's maximum resident size.
- Resident memory: one run of \`stampede --headless --autoplay --matches 5000 --seed 1\`, its resident
  size (the second field of \`/proc/PID/statm\`) read as the lines of matches 1, 100, 1,000 and 5,000
  come; the figure is the size at 5,000 over the size at 100, with no floor. What a run keeps on
  purpose grows with it: each offline match is counted against its guest opponent's name, nearly
  every match meets a new guest, so the player's records gain two counters a match.

## Window rows

\`bench/window.py\` starts Xvfb at 1920 × 1080 and the game pinned to one core, with SDL's dummy
sound: a busy NORMAL match of the bot made fullscreen with F11 and measured for 30 s (CPU of all
its threads from /proc, peak resident size, the game's own count of pictures presented, the
rate from the difference of a 30 s and a 2 s run), and ten first starts with an empty data
folder and raster cache, to the log's line that the first picture is shown.

| row | game | floor | ratio | quartiles | pairs | goal | | check |
| --- | --- | --- | --- | --- | --- | --- | --- | --- |
$window

## Win-rate rows

The bot of \`--autoplay\` against each difficulty, a plain measurement with no floor: the ratio
column holds the share of matches won and the quartiles column its 95 % (Wilson) interval, the
pairs column the matches; the length row shows the mean and the quartiles of the lengths.

- Each difficulty is one run of \`stampede --headless --autoplay --matches 200 --seed 1
  --difficulty D\` in a data folder of its own: 200 matches back to back, from the home screen
  through each result screen's restart and the interstitial after it. Every scene load seeds the
  game's generator afresh from the one before, and the bot's own generator (its reaction, its pick
  among equally good lanes) comes from the program's seed, so a run gives the same figures on any
  machine and at any load.
- A match is won when its one result is the win screen (a match ends at its first result: the
  bulls stop and nothing after it counts).
- Match length: game time from the first step of play (the home screen gone) to the first frame
  with a result screen; the result screen, the interstitial and the restart are not in it. Bulls
  sent: the bulls that entered the lanes in a match, each side's.
- The aims the difficulties are tuned to (the bot's reaction, and EASY's charge a frame,
  \`EASY_CHARGE_STEP\` in tools/make_scene.py): EASY at least 75 %, NORMAL 40 to 60 %, HARD at
  most 25 %, NORMAL matches of 2 to 4 minutes. The last cannot be met within the rules: life is
  100 and an arrival costs its bull type (1 to 4, 2.3 on average; type 5 only below 0.2 life), so
  a side needs some 43 arrivals; a card charges in 334 fixed steps (6.7 s), so a side sends at most
  9 bulls a minute, and even if every bull arrived a match would last 4.8 minutes. The bot taps
  0.9 to 1.9 s after its card fills, and many bulls are pushed back at no cost, so a NORMAL match
  needs some 55 bulls of the bot's and 66 of the opponent's.
- The bot's pace is much of its strength: tapping as its card fills, it wins some nine NORMAL
  matches in ten.
RESULTS
[ -z "$test_time" ] || printf '\n%s\n' "$test_time" >>bench/RESULTS.md
echo "bench/RESULTS.md written"
