#!/usr/bin/env python3
"""Drives the tool's page in Debian's headless chromium through its DevTools protocol (over
--remote-debugging-pipe: JSON messages ended by a NUL byte on file descriptors 3 and 4) as a
person would use it: loads the page, places cursor A on the points a location method averaged,
zooms with the wheel, pans by dragging, places cursor A (click) and cursor B (shift-click), and
prints as one JSON object what the page then shows:
the time axis before and after each step, the readout's text and each channel's values at the
cursors, and every console message, exception and error log entry.

    page_in_browser.py PAGE.html PROFILE_DIR
"""
import json
import os
import select
import subprocess
import sys
import time


class Browser:
    def __init__(self, profile):
        to_browser_r, self.to_browser = os.pipe()
        self.from_browser, from_browser_w = os.pipe()
        # The browser reads commands on fd 3 and writes answers on fd 4; both moved out of the
        # way first so that neither overwrites the other.
        keep = (os.dup(to_browser_r), os.dup(from_browser_w))

        def descriptors():
            os.dup2(keep[0], 3)
            os.dup2(keep[1], 4)

        self.process = subprocess.Popen(
            ["chromium", "--headless", "--no-sandbox", "--disable-gpu", "--no-first-run",
             "--no-default-browser-check", "--remote-debugging-pipe", "--user-data-dir=" + profile,
             "--window-size=1100,1400", "--host-resolver-rules=MAP * ~NOTFOUND", "about:blank"],
            stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
            preexec_fn=descriptors, pass_fds=(3, 4) + keep)
        for fd in (to_browser_r, from_browser_w) + keep:
            os.close(fd)
        self.buffer = b""
        self.next_id = 0
        self.events = []
        self.session = None

    def close(self):
        try:
            self.send("Browser.close", session=False, wait=False)
        except OSError:
            pass
        try:
            self.process.wait(timeout=10)
        except subprocess.TimeoutExpired:
            self.process.kill()
            self.process.wait()

    def _read_message(self, deadline):
        while b"\0" not in self.buffer:
            left = deadline - time.monotonic()
            if left <= 0:
                raise TimeoutError("no answer from chromium")
            ready, _, _ = select.select([self.from_browser], [], [], left)
            if ready:
                chunk = os.read(self.from_browser, 1 << 16)
                if not chunk:
                    raise EOFError("chromium closed its DevTools pipe")
                self.buffer += chunk
        message, self.buffer = self.buffer.split(b"\0", 1)
        return json.loads(message)

    def send(self, method, params=None, session=True, wait=True, timeout=30):
        self.next_id += 1
        message = {"id": self.next_id, "method": method, "params": params or {}}
        if session and self.session:
            message["sessionId"] = self.session
        os.write(self.to_browser, json.dumps(message).encode() + b"\0")
        if not wait:
            return None
        deadline = time.monotonic() + timeout
        while True:
            m = self._read_message(deadline)
            if m.get("id") == self.next_id:
                if "error" in m:
                    raise RuntimeError(method + ": " + json.dumps(m["error"]))
                return m.get("result", {})
            self.events.append(m)

    def wait_for(self, method, timeout=30):
        for i, m in enumerate(self.events):
            if m.get("method") == method:
                return self.events.pop(i)
        deadline = time.monotonic() + timeout
        while True:
            m = self._read_message(deadline)
            if m.get("method") == method:
                return m
            self.events.append(m)

    def evaluate(self, expression):
        result = self.send("Runtime.evaluate", {"expression": expression, "returnByValue": True})
        if "exceptionDetails" in result:
            raise RuntimeError("page script: " + json.dumps(result["exceptionDetails"]))
        return result["result"].get("value")

    def mouse(self, kind, x, y, **extra):
        params = {"type": kind, "x": x, "y": y}
        params.update(extra)
        self.send("Input.dispatchMouseEvent", params)


def problems(events):
    """Console messages, exceptions and error log entries among the protocol's events."""
    found = []
    for m in events:
        method, params = m.get("method"), m.get("params", {})
        if method == "Runtime.consoleAPICalled":
            found.append("console." + params.get("type", "?") + ": " +
                         " ".join(str(a.get("value", a.get("description", ""))) for a in params.get("args", [])))
        elif method == "Runtime.exceptionThrown":
            found.append("exception: " + json.dumps(params.get("exceptionDetails", {}))[:400])
        elif method == "Log.entryAdded" and params.get("entry", {}).get("level") in ("error", "warning"):
            found.append("log: " + params["entry"].get("text", ""))
    return found


STATE = """(function () {
  var svg = document.getElementById('velkorn-plot'), d = svg.dataset, r = svg.getBoundingClientRect();
  var rows = [].map.call(document.querySelectorAll('#velkorn-cursor-values tr[data-channel]'), function (tr) {
    return [tr.children[0].textContent, tr.children[1].textContent, tr.children[2].textContent];
  });
  return { t0: +d.t0Ms, t1: +d.t1Ms, view: [+d.viewT0Ms, +d.viewT1Ms], left: +d.plotLeft, right: +d.plotRight,
           top: +d.plotTop, bottom: +d.plotBottom, rect: [r.left, r.top, r.width, r.height],
           viewBoxWidth: svg.viewBox.baseVal.width,
           delta: (document.getElementById('velkorn-delta') || {}).textContent || null, rows: rows };
})()"""


# The time in the middle of the first location method's averaged points (None without one).
AVERAGED = """(function () {
  var svg = document.getElementById('velkorn-plot'), d = svg.dataset;
  var bar = svg.querySelector('rect.time-span.averaged');
  if (!bar) return null;
  var x = +bar.getAttribute('x') + +bar.getAttribute('width') / 2;
  return +d.viewT0Ms + (x - +d.plotLeft) / (+d.plotRight - +d.plotLeft) * (+d.viewT1Ms - +d.viewT0Ms);
})()"""


def main():
    page, profile = sys.argv[1], sys.argv[2]
    browser = Browser(profile)
    out = {"steps": {}}
    try:
        target = browser.send("Target.createTarget", {"url": "about:blank"}, session=False)
        attached = browser.send("Target.attachToTarget", {"targetId": target["targetId"], "flatten": True},
                                session=False)
        browser.session = attached["sessionId"]
        for domain in ("Runtime", "Log", "Page"):
            browser.send(domain + ".enable")
        browser.send("Page.navigate", {"url": "file://" + os.path.abspath(page)})
        browser.wait_for("Page.loadEventFired")
        state = browser.evaluate(STATE)
        out["steps"]["loaded"] = state
        scale = state["rect"][2] / state["viewBoxWidth"]

        def client(svg_x, svg_y):
            return state["rect"][0] + svg_x * scale, state["rect"][1] + svg_y * scale

        def at_time(t, view):
            return state["left"] + (t - view[0]) / (view[1] - view[0]) * (state["right"] - state["left"])

        y = state["top"] + 40
        # Cursor A on the points a location method averaged: the readout shows its distance there.
        averaged_ms = browser.evaluate(AVERAGED)
        if averaged_ms is not None:
            x, cy = client(at_time(averaged_ms, state["view"]), y)
            browser.mouse("mousePressed", x, cy, button="left", buttons=1, clickCount=1)
            browser.mouse("mouseReleased", x, cy, button="left", buttons=0, clickCount=1)
            out["steps"]["onFault"] = dict(browser.evaluate(STATE), clickedMs=averaged_ms)
        # Zoom: two wheel steps in at a third of the plot's width.
        view = state["view"]
        pointer_ms = view[0] + (view[1] - view[0]) / 3
        x, cy = client(at_time(pointer_ms, view), y)
        for _ in range(2):
            browser.mouse("mouseWheel", x, cy, deltaX=0, deltaY=-120)
        zoomed = browser.evaluate(STATE)
        out["steps"]["zoomed"] = dict(zoomed, pointerMs=pointer_ms)
        # Pan: drag a quarter of the plot's width to the left (the view moves later in time).
        view = zoomed["view"]
        x0, cy = client(state["left"] + 0.6 * (state["right"] - state["left"]), y)
        x1 = x0 - 0.25 * (state["right"] - state["left"]) * scale
        browser.mouse("mousePressed", x0, cy, button="left", buttons=1, clickCount=1)
        for k in range(1, 6):
            browser.mouse("mouseMoved", x0 + (x1 - x0) * k / 5, cy, button="left", buttons=1)
        browser.mouse("mouseReleased", x1, cy, button="left", buttons=0, clickCount=1)
        panned = browser.evaluate(STATE)
        out["steps"]["panned"] = panned
        # Cursors: A at a quarter of the view, B (shift) at three quarters.
        view = panned["view"]
        cursors = {}
        for name, fraction, modifiers in (("a", 0.25, 0), ("b", 0.75, 8)):
            t = view[0] + fraction * (view[1] - view[0])
            x, cy = client(at_time(t, view), y)
            browser.mouse("mousePressed", x, cy, button="left", buttons=1, clickCount=1, modifiers=modifiers)
            browser.mouse("mouseReleased", x, cy, button="left", buttons=0, clickCount=1, modifiers=modifiers)
            cursors[name] = t
        placed = browser.evaluate(STATE)
        out["steps"]["cursors"] = dict(placed, clickedMs=cursors)
        # Settle, then collect what the page said.
        browser.evaluate("0")
        out["problems"] = problems(browser.events)
    finally:
        browser.close()
    sys.stdout.buffer.write(json.dumps(out, ensure_ascii=False).encode("utf-8") + b"\n")


if __name__ == "__main__":
    main()
