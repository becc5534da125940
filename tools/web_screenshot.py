#!/usr/bin/python3
"""Saves the browser edition's client area as a PNG, to lay beside tools/screenshot.sh's window.

    tools/web_screenshot.py OUTPUT.png [calculated]     (after make web)

With "calculated" it first chooses the circle, calculates on the start-up texts and draws Euler,
Heun and Runge-Kutta over one another, as the window's screenshot tool does.
"""

import io
import pathlib
import sys

from PIL import Image

ROOT = pathlib.Path(__file__).resolve().parent.parent
sys.path.insert(0, str(ROOT / "tests" / "web"))
import browser  # noqa: E402
from page_test import Page  # noqa: E402


def main():
    if len(sys.argv) not in (2, 3) or sys.argv[2:] not in ([], ["calculated"]):
        sys.exit(__doc__)
    session = browser.Browser(ROOT / "build-web" / "site")
    try:
        session.open()
        page = Page(session.driver)
        if len(sys.argv) == 3:
            page.choose_equation(0)
            for control in ("ButtonGo", "ButtonGraph", "RadioGroupHouHeun", "RadioGroupHouRunge"):
                page.click(control)
            page.memo_lines()
        png = page.element("Form1").screenshot_as_png
        Image.open(io.BytesIO(png)).save(sys.argv[1])
    finally:
        session.close()
    print(f"saved {sys.argv[1]}")


if __name__ == "__main__":
    main()
