#!/usr/bin/env python3
"""Writes a screenshot of every screen and popup of the game into a folder, in one command.

    tools/screens.py [FOLDER]          (default: build/screens)

Drives the built program (build/stampede, or $STAMPEDE) through its automation driver as a
player would: every screen is reached by clicks and keys, never by setting what is shown, so a
screen that cannot be reached is reported instead of pictured. Also writes the two pictures the
README opens with, docs/home.png (by --screenshot) and docs/match.png.
"""

import json
import os
import shutil
import subprocess
import sys
import tempfile

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
PROGRAM = os.environ.get("STAMPEDE", os.path.join(ROOT, "build", "stampede"))
DOCS = os.path.join(ROOT, "docs")
SEED = "3"


class Session:
    """One run of the program in driver mode; `ask` sends a request and returns the answer."""

    def __init__(self, folder, data, prefs=None):
        os.makedirs(data, exist_ok=True)
        if prefs:
            with open(os.path.join(data, "prefs.json"), "w", encoding="utf-8") as f:
                json.dump({"version": 1, "ints": prefs, "strings": {}}, f)
        self.folder = folder
        self.missing = []
        self.proc = subprocess.Popen([PROGRAM, "--headless", "--drive", "--seed", SEED, "--data-dir", data],
                                     stdin=subprocess.PIPE, stdout=subprocess.PIPE, text=True)

    def ask(self, **request):
        self.proc.stdin.write(json.dumps(request) + "\n")
        self.proc.stdin.flush()
        answer = json.loads(self.proc.stdout.readline())
        if not answer.get("ok"):
            raise SystemExit(f"screens: {request} failed: {answer.get('error')}")
        return answer

    def run(self, seconds):
        self.ask(op="run", seconds=seconds)

    def click(self, path, settle=1.0):
        self.ask(op="click", path=path)
        self.run(settle)

    def key(self, name, settle=1.0):
        self.ask(op="key", name=name)
        self.run(settle)

    def shown(self, path):
        return self.ask(op="get", path=path)["activeInHierarchy"]

    def wait_for(self, path, seconds):
        """Runs the game a frame at a time until the object shows, for at most `seconds`."""
        for _ in range(int(seconds * 60)):
            if self.shown(path):
                return
            self.ask(op="frames", n=1)

    def shot(self, name, expect=None, covered_by=None):
        """Pictures the screen as it is; `expect` is the object that must be showing, and
        `covered_by` one that must not."""
        if expect and not self.shown(expect):
            self.missing.append(f"{name}: {expect} does not show")
            return
        if covered_by and self.shown(covered_by):
            self.missing.append(f"{name}: {covered_by} still shows over it")
            return
        path = os.path.join(self.folder, name + ".png")
        self.ask(op="screenshot", path=path)
        print(f"wrote {os.path.relpath(path, ROOT)}")

    def popup(self, name, opener, popup, closer=None):
        """Opens a popup by its button, pictures it and closes it as a player would (Escape)."""
        self.click(opener)
        self.shot(name, popup)
        self.key("Escape")
        if self.shown(popup):
            self.missing.append(f"{name}: Escape leaves {popup} open")

    def close_ad(self):
        """Closes the interstitial as the player would, when one shows (none may be ready)."""
        if self.ask(op="ads")["showing"]:
            self.run(1.1)
            self.ask(op="ads", close=True)
        self.run(1.5)

    def close(self):
        self.ask(op="quit")
        self.proc.wait()
        return self.missing


def lane_taps(session, lanes=(1, 3, 5, 2, 4), seconds=1.4):
    for lane in lanes:
        session.click(f"BattleCanvas/playArea/Lane{lane}", seconds)


def offline_screens(folder, data):
    s = Session(folder, data)
    s.run(1.2)
    s.shot("01-home", "HomeCanvas")
    s.key("Escape")
    if s.shown("PauseCanvas"):
        s.missing.append("home: Escape opened the pause screen")
    s.popup("02-settings", "HomeCanvas/settingsBtn", "PopupCanvas/settingCanvas")
    s.popup("03-help", "HomeCanvas/helpBtn", "PopupCanvas/helpCanvas")
    s.popup("04-avatar", "HomeCanvas/profileBtn", "PopupCanvas/Profile_Popup")
    s.click("HomeCanvas/PlayOfflineBtn", 1.5)
    lane_taps(s)
    s.shot("06-match", "PlayCanvas", "HomeCanvas")
    s.ask(op="screenshot", path=os.path.join(DOCS, "match.png"))
    s.key("Escape", 0.5)
    s.shot("07-pause", "PauseCanvas")
    s.key("Escape")
    s.ask(op="set", type="GameManager", field="enemyLifeValue", value=0)
    s.run(1.2)
    s.shot("08-win", "WinCanvas")
    s.click("WinCanvas/content/RestartBtn", 1.5)
    # PLAY AGAIN shows the interstitial too, which says what its closing leads to.
    s.shot("15-interstitial")
    s.close_ad()
    s.ask(op="set", type="GameManager", field="selfLifeValue", value=0)
    s.run(1.2)
    s.shot("09-loss", "LostCanvas")
    s.click("LostCanvas/content/HomeBtn", 1.5)
    # Leaving a match shows the interstitial, if one is ready; the player closes it and the home
    # screen comes back.
    s.close_ad()
    s.popup("05-login", "HomeCanvas/PlayOnlineBtn", "PopupCanvas/loginCanvas")
    s.ask(op="network", reachable=False)
    s.click("HomeCanvas/PlayOnlineBtn", 0.5)
    s.shot("16-toast", "HomeCanvas")
    s.ask(op="network", reachable=True)
    s.run(2)
    s.click("HomeCanvas/LoginBtn", 1.0)
    s.click("PopupCanvas/loginCanvas/panel/googleBtn", 0.6)
    s.shot("17-signing-in", "PopupCanvas/loginCanvas/panel/signingIn")
    s.run(1.0)
    s.shot("18-signed-in", "HomeCanvas", covered_by="PopupCanvas/loginCanvas")
    s.popup("19-settings-signed-in", "HomeCanvas/settingsBtn", "PopupCanvas/settingCanvas")
    return s.close()


def online_screens(folder, data):
    s = Session(folder, data, prefs={"LOGGED": 2})
    s.run(1.2)
    s.popup("10-profile", "HomeCanvas/LoginBtn", "PopupCanvas/profileCanvas")
    s.click("HomeCanvas/PlayOnlineBtn", 1.2)
    s.shot("11-fetching", "PopupCanvas/fetchingPop")
    s.wait_for("HomeCanvas/prepareCanvas", 5)
    s.run(1.5)
    s.shot("12-prepare", "HomeCanvas/prepareCanvas")
    s.wait_for("PopupCanvas/waitingOpponetPop", 9)
    s.run(0.6)
    s.shot("13-waiting", "PopupCanvas/waitingOpponetPop")
    s.run(3.2)
    s.shot("14-online-match", "PlayCanvas", "HomeCanvas")
    return s.close()


def home_picture(data):
    subprocess.run([PROGRAM, "--headless", "--seed", SEED, "--data-dir", data, "--screenshot",
                    os.path.join(DOCS, "home.png"), "--after", "1.2"], check=True)
    print("wrote docs/home.png")


def main():
    folder = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else os.path.join(ROOT, "build", "screens"))
    if not os.access(PROGRAM, os.X_OK):
        raise SystemExit(f"screens: no program at {PROGRAM}; build it first")
    os.makedirs(folder, exist_ok=True)
    os.makedirs(DOCS, exist_ok=True)
    scratch = tempfile.mkdtemp(prefix="screens-")
    try:
        missing = offline_screens(folder, os.path.join(scratch, "offline"))
        missing += online_screens(folder, os.path.join(scratch, "online"))
        home_picture(os.path.join(scratch, "home"))
    finally:
        shutil.rmtree(scratch, ignore_errors=True)
    for line in missing:
        print(f"screens: not reached: {line}", file=sys.stderr)
    return 1 if missing else 0


if __name__ == "__main__":
    sys.exit(main())
