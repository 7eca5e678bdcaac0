#!/usr/bin/env bash
# Writes a screenshot of every screen of the game into a folder, through the automation driver,
# with a fixed seed and the manual clock, so that two builds can be compared pixel for pixel:
#   bench/screens.sh build/stampede /tmp/before
#   bench/screens.sh build/stampede /tmp/after
#   build/floorbench diff /tmp/before /tmp/after
set -euo pipefail
stampede=${1:?usage: screens.sh STAMPEDE OUTDIR}
out=${2:?usage: screens.sh STAMPEDE OUTDIR}
mkdir -p "$out"
out=$(cd "$out" && pwd)

# One fresh session per screen: its name, then the requests that lead there.
shot() {
  local name=$1
  shift
  local data
  data=$(mktemp -d)
  {
    for request in "$@"; do echo "$request"; done
    echo "{\"op\":\"screenshot\",\"path\":\"$out/$name.png\"}"
    echo '{"op":"quit"}'
  } | "$stampede" --headless --drive --seed 7 --data-dir "$data" >"$data/answers"
  if grep -q '"ok":false' "$data/answers"; then
    echo "screens: $name: $(grep '"ok":false' "$data/answers" | head -1)" >&2
    rm -rf "$data"
    return 1
  fi
  rm -rf "$data"
}

click() { echo "{\"op\":\"click\",\"path\":\"$1\"}"; }
frames() { echo "{\"op\":\"frames\",\"n\":$1}"; }
set_field() { echo "{\"op\":\"set\",\"type\":\"GameManager\",\"field\":\"$1\",\"value\":$2}"; }

shot home "$(frames 1)"
shot home-later "$(frames 150)"
shot settings "$(frames 1)" "$(click HomeCanvas/settingsBtn)" "$(frames 60)"
shot help "$(frames 1)" "$(click HomeCanvas/helpBtn)" "$(frames 60)"
shot profile "$(frames 1)" "$(click HomeCanvas/profileBtn)" "$(frames 60)"
shot login "$(frames 1)" "$(click HomeCanvas/LoginBtn)" "$(frames 60)"
shot online "$(frames 1)" "$(click HomeCanvas/PlayOnlineBtn)" "$(frames 60)"
shot prepare "$(frames 1)" "$(click HomeCanvas/PlayOfflineBtn)" "$(frames 20)"
shot match-start "$(frames 1)" "$(click HomeCanvas/PlayOfflineBtn)" "$(frames 240)"
shot match-mid "$(frames 1)" "$(click HomeCanvas/PlayOfflineBtn)" "$(frames 900)"
shot match-late "$(frames 1)" "$(click HomeCanvas/PlayOfflineBtn)" "$(frames 2400)"
shot pause "$(frames 1)" "$(click HomeCanvas/PlayOfflineBtn)" "$(frames 400)" "$(click PlayCanvas/pauseBtn)" "$(frames 60)"
shot won "$(frames 1)" "$(click HomeCanvas/PlayOfflineBtn)" "$(frames 400)" "$(set_field enemyLifeValue 0)" "$(frames 120)"
shot lost "$(frames 1)" "$(click HomeCanvas/PlayOfflineBtn)" "$(frames 400)" "$(set_field selfLifeValue 0)" "$(frames 120)"
ls "$out"
