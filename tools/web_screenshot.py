#!/usr/bin/python3
"""Saves the browser edition's client area as a PNG, to lay beside tools/screenshot.sh's window.

    tools/web_screenshot.py OUTPUT.png [calculated | analysis | menu]     (after make web)
    tools/web_screenshot.py OUTPUT.png plane F YA XB N KEYS [click]
    tools/web_screenshot.py OUTPUT.png stability K N KEYS
    tools/web_screenshot.py OUTPUT.png step-sizes

With "calculated" it first chooses the circle, calculates on the start-up texts and draws Euler,
Heun and Runge-Kutta over one another, as the window's screenshot tool does. "analysis" then
calculates y' = 2y/x from (1, 1) to 2 and opens 誤差と収束; "menu" opens the graph's context
menu over the calculated page. Those two save the whole viewport. "plane" types the system F with
start values YA at x = 0 to XB in N steps into 「自分の式」, with the methods of KEYS (their keys,
separated by commas), calculates, shows the phase plane of y1 and y2 (with "click", and one
trajectory started by a click) and saves that window, as tools/screenshot.sh's "plane" does.
"stability" chooses the stiff example K (from 1) in 「自分の式」, types N, switches on the
methods of KEYS alone, calculates, opens 安定領域 by Ctrl+L and saves that window, as
tools/screenshot.sh's "stability" does.
"step-sizes" calculates the van der Pol oscillator (μ = 1) of 「自分の式」's menu with BS23 and
DOPRI5 and saves the window 刻み幅 that Ctrl+H opens over it.
"""

import io
import pathlib
import sys

from PIL import Image

ROOT = pathlib.Path(__file__).resolve().parent.parent
sys.path.insert(0, str(ROOT / "tests" / "web"))
import browser  # noqa: E402
from page_test import OwnEquation, OwnSession, Page, Session  # noqa: E402
from selenium.webdriver.common.action_chains import ActionChains  # noqa: E402
from selenium.webdriver.common.keys import Keys  # noqa: E402


def plane_shot(page, f, ya, xb, n, keys, click):
    """The window 「自分の式」 on the phase plane of the typed system."""
    own = OwnEquation()
    own.page = page
    own.open_by_keys()
    own.type_session(OwnSession(f, xa="0", ya=ya, xb=xb, n=n, m=n))
    own.choose(tuple(keys.split(",")))
    page.click("OwnButtonGo")
    page.click("OwnShowPlane")
    if click:
        ActionChains(page.driver).move_to_element_with_offset(
            page.element("OwnImage"), -90, -60).click().perform()
    return page.element("OwnWindow").screenshot_as_png


def stability_shot(page, example, n, keys):
    """The window 安定領域 over the stiff example's calculation."""
    own = OwnEquation()
    own.page = page
    own.open_by_keys()
    page.type_into("OwnEditF", "y")  # an empty box may not be left
    page.click("OwnExamples")
    page.click(f"Menu-ownStiffExample{int(example) - 1}")
    page.type_into("OwnEditN", n)
    own.choose(tuple(keys.split(",")))
    page.click("OwnButtonGo")
    own.open_stability_by_keys()
    return page.element("StabilityWindow").screenshot_as_png


def step_sizes_shot(page):
    """The window 刻み幅 over the van der Pol oscillator's two pairs."""
    own = OwnEquation()
    own.page = page
    own.open_by_keys()
    page.type_into("OwnEditF", "y")  # an empty box may not be left
    page.click("OwnExamples")
    page.click("Menu-ownSystemExample4")
    own.choose(("bs23", "dopri5"))
    page.click("OwnButtonGo")
    page.click("OwnEditF")
    ActionChains(page.driver, duration=0).key_down(Keys.CONTROL).send_keys("h") \
        .key_up(Keys.CONTROL).perform()
    return page.element("StepSizeWindow").screenshot_as_png


def main():
    plane = len(sys.argv) in (8, 9) and sys.argv[2] == "plane" and sys.argv[8:] in ([], ["click"])
    stability = len(sys.argv) == 6 and sys.argv[2] == "stability"
    step_sizes = sys.argv[2:] == ["step-sizes"]
    if not plane and not stability and not step_sizes and (
            len(sys.argv) not in (2, 3) or
            sys.argv[2:] not in ([], ["calculated"], ["analysis"], ["menu"])):
        sys.exit(__doc__)
    mode = sys.argv[2] if len(sys.argv) == 3 else None
    session = browser.Browser(ROOT / "build-web" / "site")
    try:
        session.open()
        page = Page(session.driver)
        if plane or stability or step_sizes:
            png = plane_shot(page, *sys.argv[3:8], len(sys.argv) == 9) if plane else \
                stability_shot(page, *sys.argv[3:6]) if stability else step_sizes_shot(page)
            Image.open(io.BytesIO(png)).save(sys.argv[1])
            print(f"saved {sys.argv[1]}")
            return
        if mode:
            page.choose_equation(0)
            for control in ("ButtonGo", "ButtonGraph", "RadioGroupHouHeun", "RadioGroupHouRunge"):
                page.click(control)
            page.memo_lines()
        png = page.element("Form1").screenshot_as_png
        if mode == "analysis":
            page.run(Session("parabola", 4, xa="1", ya="1", xb="2", n="40", m="5"))
            page.menu("Image")
            page.click("Menu-analysis")
            png = session.driver.get_screenshot_as_png()
        elif mode == "menu":
            ActionChains(session.driver).move_to_element_with_offset(
                page.element("Image"), 40, 40).context_click().perform()
            png = session.driver.get_screenshot_as_png()
        Image.open(io.BytesIO(png)).save(sys.argv[1])
    finally:
        session.close()
    print(f"saved {sys.argv[1]}")


if __name__ == "__main__":
    main()
