#!/usr/bin/python3
"""The browser edition in Debian's headless Chromium, served from 127.0.0.1.

Sessions are typed and clicked as a person would and compared with the command line's output for
the same session: the listing, the end value and the caption byte for byte, the graph pixel for
pixel, the boxes' texts exactly. Then the focus rules, the keys, the boxes, the end of a session
and the page's requests.

    page_test.py --site build-web/site --cli build/window/odestep
"""

import argparse
import base64
import dataclasses
import io
import subprocess
import sys
import tempfile
import unittest

from PIL import Image
from selenium.webdriver.common.action_chains import ActionChains
from selenium.webdriver.common.by import By
from selenium.webdriver.common.keys import Keys
from selenium.webdriver.support.ui import WebDriverWait

import browser

SITE = None
CLI = None

METHOD_IDS = {"euler": "RadioGroupHouEuler", "heun": "RadioGroupHouHeun",
              "runge": "RadioGroupHouRunge", "true": "RadioGroupHouTrue"}


@dataclasses.dataclass
class Session:
    """What a person types and clicks; the command line is given the same."""
    name: str
    equation: int            # 1 … 4, the list's order
    xa: str = "-3"
    ya: str = "4"
    xb: str = "5"
    n: str | None = None     # typed into EditN when given
    m: str = "8"
    methods: tuple = ()      # drawn as the command line's --methods does
    edit_n: str | None = None  # what EditN must show afterwards
    box: bool = False        # whether it ends in a box


SESSIONS = [
    Session("circle, as designed", 1, methods=("euler", "heun", "runge", "true")),
    Session("hyperbola 1/(x+C)", 2, n="40", m="5", methods=("runge",)),
    Session("hyperbola C/x", 3, xa="1", ya="2", xb="5", methods=("heun", "euler")),
    Session("parabola", 4, xa="-1", ya="1", xb="-0.5", n="10", m="3", methods=("true",)),
    Session("leftward circle, every row", 1, xa="3", ya="4", xb="-4", n="70", m="1",
            methods=("euler", "runge")),
    Session("leftward parabola", 4, xa="2", ya="1", xb="0.5", n="25", m="4", methods=("heun",)),
    Session("longest run, every 125th row", 2, n="1000", m="125",
            methods=("euler", "heun", "runge", "true"), edit_n="1000"),
    Session("step count 0 becomes 1", 2, n="0", m="1", edit_n="   1"),
    Session("step count 5000 becomes 1000", 2, n="5000", m="100", edit_n="1000"),
    Session("step count in hexadecimal", 1, n="$10", m="5", edit_n="  16"),
    Session("step count with leading blanks", 1, n="  7", m="2", edit_n="   7"),
    # The faults the window can meet, and its two refusals.
    Session("integer conversion, step count", 1, n="7a", box=True),
    Session("integer conversion, row step", 1, m="abc", box=True),
    Session("floating-point conversion", 1, xa="1,5", box=True),
    Session("floating-point conversion, end", 1, xb=" ", box=True),
    Session("overflow reading", 1, ya="1e400", box=True),
    Session("division by zero", 1, xa="1", ya="0", xb="2", box=True),
    Session("invalid operation", 1, xa="-3", ya="4", xb="6", box=True),
    Session("invalid operation past the circle's end", 1, n="1000", box=True),
    Session("overflow in Euler", 2, xa="0", ya="1e200", xb="1", box=True),
    Session("range check drawing", 4, xa="1", ya="1e12", xb="2", methods=("euler",), box=True),
    Session("invalid operation drawing", 4, xa="1", ya="1e30", xb="2", methods=("runge",),
            box=True),
    Session("interval through zero refused", 3, box=True),
    Session("row step below one refused", 1, m="0", box=True),
]


def run_command_line(session, graph_path):
    arguments = [CLI, f"--equation={session.equation}", f"--start-x={session.xa}",
                 f"--start-y={session.ya}", f"--end-x={session.xb}", f"--every={session.m}"]
    if session.n is not None:
        arguments.append(f"--steps={session.n}")
    if session.methods:
        arguments += [f"--graph={graph_path}", "--methods=" + ",".join(session.methods)]
    done = subprocess.run(arguments, capture_output=True, timeout=60)
    return done.returncode, done.stdout.decode("utf-8"), done.stderr.decode("utf-8")


class BoxShown(Exception):
    """A box ended the session: (design name of the box, its text)."""


class Page:
    """The page as a person uses it: mouse and keyboard only."""

    def __init__(self, driver):
        self.driver = driver

    def js(self, script, *arguments):
        return self.driver.execute_script(script, *arguments)

    def element(self, element_id):
        return self.driver.find_element(By.ID, element_id)

    def box(self):
        return self.js("""
            for (const id of ['ErrorBox', 'PlainBox']) {
              const box = document.getElementById(id);
              if (box.open) return [id, box.querySelector('.box-text').textContent];
            }
            return null;""")

    def check_box(self):
        box = self.box()
        if box:
            raise BoxShown(tuple(box))

    def click(self, element_id):
        ActionChains(self.driver).move_to_element(self.element(element_id)).click().perform()
        self.check_box()

    def keys(self, *keys):
        ActionChains(self.driver).send_keys(*keys).perform()
        self.check_box()

    def type_into(self, element_id, text):
        """Clicks into the box, selects what it holds and types over it; the focus stays."""
        self.click(element_id)
        ActionChains(self.driver).key_down(Keys.CONTROL).send_keys("a").key_up(Keys.CONTROL) \
            .send_keys(Keys.DELETE).perform()
        if text:
            ActionChains(self.driver).send_keys(text).perform()

    def choose_equation(self, index):
        arrow = self.driver.find_element(By.CSS_SELECTOR, ".combo-arrow")
        ActionChains(self.driver).move_to_element(arrow).click().perform()
        self.check_box()
        self.click(f"ComboBoxEquationItem{index}")

    def focus_name(self):
        return self.js("return document.activeElement.id")

    def value(self, element_id):
        return self.js("return document.getElementById(arguments[0]).value", element_id)

    def text(self, element_id):
        """What the control shows: a panel its caption, anything else its text."""
        return self.js("""const control = document.getElementById(arguments[0]);
                          return (control.querySelector(':scope > .caption') ?? control)
                              .textContent;""", element_id)

    def attempt(self, action):
        """The box the action ended with, or None."""
        try:
            action()
        except BoxShown as shown:
            return shown.args[0]
        return None

    def handlers(self):
        return self.js("return window.odestepHandlerLog.slice()")

    def buttons(self):
        return [not self.element(name).get_property("disabled")
                for name in ("ButtonGo", "ButtonWrite", "ButtonGraph")]

    def memo_lines(self):
        WebDriverWait(self.driver, 10).until(lambda d: self.js(
            "return performance.getEntriesByName('odestep-listing-start').length === "
            "performance.getEntriesByName('odestep-listing-done').length"))
        return self.js("return window.odestepMemoText()").split("\n")

    def picture(self):
        data_url = self.js("return document.getElementById('Image').toDataURL('image/png')")
        png = base64.b64decode(data_url.split(",", 1)[1])
        return Image.open(io.BytesIO(png)).convert("RGB")

    def run(self, session):
        """The session as a person would type it; None, or the box that ended it."""
        try:
            if session.n is not None:
                self.type_into("EditN", session.n)
            self.type_into("EditXA", session.xa)
            self.type_into("EditYA", session.ya)
            self.type_into("EditXB", session.xb)
            self.choose_equation(session.equation - 1)
            self.type_into("EditM", session.m)
            self.click("ButtonGo")
            chosen = "euler"
            for index, method in enumerate(session.methods):
                if method != chosen:
                    chosen = method
                    self.click(METHOD_IDS[method])
                if index == 0:
                    self.click("ButtonGraph")
        except BoxShown as shown:
            return shown.args[0]
        return None


class BrowserTestCase(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.browser = browser.Browser(SITE)

    @classmethod
    def tearDownClass(cls):
        cls.browser.close()

    def setUp(self):
        self.browser.open()
        self.page = Page(self.browser.driver)


class SessionsMatchTheCommandLine(BrowserTestCase):
    def assertSamePicture(self, picture, png_path):
        expected = Image.open(png_path).convert("RGB")
        self.assertEqual(picture.size, expected.size)
        if picture.tobytes() != expected.tobytes():
            differing = [(x, y) for y in range(expected.height) for x in range(expected.width)
                         if picture.getpixel((x, y)) != expected.getpixel((x, y))]
            self.fail(f"{len(differing)} pixels differ, the first at {differing[0]}: "
                      f"{picture.getpixel(differing[0])} instead of "
                      f"{expected.getpixel(differing[0])}")

    def test_sessions(self):
        with tempfile.TemporaryDirectory() as scratch:
            for number, session in enumerate(SESSIONS):
                with self.subTest(session.name):
                    if number:
                        self.setUp()
                    graph = f"{scratch}/graph{number}.png"
                    status, out, err = run_command_line(session, graph)
                    box = self.page.run(session)
                    self.assertEqual(status != 0, session.box, err)
                    if status == 0:
                        self.assertIsNone(box)
                        lines = out.split("\n")[:-1]
                        self.assertEqual(self.page.memo_lines(), lines[:-2])
                        self.assertEqual(self.page.value("EditYB"), lines[-2])
                        self.assertEqual(self.page.text("LabelCurve"), lines[-1])
                        if session.methods:
                            self.assertSamePicture(self.page.picture(), graph)
                    else:
                        self.assertEqual(box, ("ErrorBox" if status == 1 else "PlainBox",
                                               err.rstrip("\n")))
                    if session.edit_n is not None:
                        self.assertEqual(self.page.value("EditN"), session.edit_n)


class ListingAndGraph(BrowserTestCase):
    def test_the_listing_grows_in_batches_and_the_next_action_waits_for_it(self):
        self.page.choose_equation(1)
        self.page.type_into("EditN", "1000")
        self.page.type_into("EditM", "1")
        during = self.page.js("""
            const go = document.getElementById('ButtonGo');
            go.click();
            const first = window.odestepMemoText().split('\\n').length;
            const writeDisabled = document.getElementById('ButtonWrite').disabled;
            go.click();  // the first listing ends before the second calculation starts
            return [first, writeDisabled, window.odestepMemoText().split('\\n').length];""")
        self.assertEqual(during, [126, True, 126])
        self.assertEqual(self.page.handlers()[-2:], ["ButtonGoClick", "ButtonGoClick"])
        self.assertEqual(len(self.page.memo_lines()), 1003)
        self.assertEqual(self.page.buttons(), [True, True, True])

    def test_a_zoomed_graph_keeps_its_pixels(self):
        self.page.choose_equation(0)
        self.page.click("ButtonGo")
        self.page.click("ButtonGraph")
        self.page.click("RadioGroupHouRunge")
        picture = self.page.picture()
        driver = self.page.driver
        driver.execute_cdp_cmd("Emulation.setDeviceMetricsOverride",
                               {"width": 1100, "height": 800, "deviceScaleFactor": 2,
                                "mobile": False})
        try:
            shot = Image.open(io.BytesIO(self.page.element("Image").screenshot_as_png))
        finally:
            driver.execute_cdp_cmd("Emulation.clearDeviceMetricsOverride", {})
        doubled = picture.resize((2 * picture.width, 2 * picture.height), Image.NEAREST)
        self.assertEqual(shot.convert("RGB").tobytes(), doubled.tobytes())


class FocusAndKeys(BrowserTestCase):
    START_ORDER = ["ComboBoxEquation", "ButtonClose", "EditXA", "EditYA", "EditXB", "EditN",
                   "EditM", "RadioGroupHouEuler", "Memo", "ComboBoxEquation"]
    FULL_ORDER = ["ComboBoxEquation", "ButtonClose", "EditXA", "EditYA", "EditXB", "EditN",
                  "ButtonGo", "ButtonWrite", "EditM", "ButtonGraph", "RadioGroupHouEuler", "Memo",
                  "ComboBoxEquation"]

    def tab_through(self, count, backwards=False):
        visited = [self.page.focus_name()]
        for _ in range(count):
            if backwards:
                ActionChains(self.page.driver).key_down(Keys.SHIFT).send_keys(Keys.TAB) \
                    .key_up(Keys.SHIFT).perform()
            else:
                self.page.keys(Keys.TAB)
            visited.append(self.page.focus_name())
        return visited

    def test_tab_order(self):
        self.assertEqual(self.page.focus_name(), "ComboBoxEquation")  # at start
        self.assertEqual(self.tab_through(len(self.START_ORDER) - 1), self.START_ORDER)

        self.page.click("RadioGroupHouRunge")
        self.page.click("ComboBoxEquation")
        with_runge = [name.replace("Euler", "Runge") for name in self.START_ORDER]
        self.assertEqual(self.tab_through(len(with_runge) - 1), with_runge)

        self.setUp()
        self.page.choose_equation(0)
        self.page.click("ButtonGo")
        self.page.click("ComboBoxEquation")
        self.assertEqual(self.tab_through(len(self.FULL_ORDER) - 1), self.FULL_ORDER)
        self.assertEqual(self.tab_through(len(self.FULL_ORDER) - 1, backwards=True),
                         self.FULL_ORDER[::-1])

    def test_tab_selects_the_whole_text_of_a_box(self):
        self.page.click("EditXA")
        self.page.keys(Keys.TAB)
        self.assertEqual(self.page.js(
            "const e = document.activeElement; return e.value.slice(e.selectionStart, "
            "e.selectionEnd)"), "4")

    def test_leaving_runs_before_the_click(self):
        self.page.choose_equation(1)
        self.page.type_into("EditN", "2000")
        self.page.click("ButtonGo")
        self.assertEqual(self.page.handlers()[-2:], ["EditNExit", "ButtonGoClick"])
        self.assertEqual(self.page.value("EditN"), "1000")
        self.assertEqual(len(self.page.memo_lines()), 2 + 1000 // 8 + 1)

        self.page.type_into("EditXA", "1")
        self.page.click("RadioGroupHouHeun")
        self.assertEqual(self.page.handlers()[-2:], ["EditXAExit", "RadioGroupHouClick"])
        self.page.type_into("EditYA", "2")
        self.page.choose_equation(2)
        self.assertEqual(self.page.handlers()[-2:], ["EditXAExit", "ComboBoxEquationChange"])
        self.assertEqual(self.page.text("LabelCurve"), " ｙ＝2.00/ｘ")

    def test_each_leaving_runs_its_handler_once(self):
        self.page.type_into("EditXA", "abc")
        box = self.page.attempt(lambda: self.page.keys(Keys.TAB))
        self.assertEqual(box, ("ErrorBox", "'abc' は浮動小数点数ではありません."))
        self.assertEqual(self.page.handlers(), ["FormCreate", "EditXAExit"])
        self.assertEqual(self.page.focus_name(), "ErrorBoxOK")
        ActionChains(self.page.driver).send_keys(Keys.ENTER).perform()
        self.assertIsNone(self.page.box())
        self.assertEqual(self.page.focus_name(), "EditYA")  # where the Tab was going
        box = self.page.attempt(lambda: self.page.keys(Keys.TAB))  # EditYA's leaving reads EditXA
        self.assertEqual(box[0], "ErrorBox")
        self.assertEqual(self.page.handlers(), ["FormCreate", "EditXAExit", "EditXAExit"])

    def test_presses_outside_the_controls_keep_the_focus(self):
        self.page.type_into("EditN", "5000")
        for place in ("Image", "LabelCurve", "PanelN", "ButtonGo", "PanelTop"):  # Go disabled
            self.page.click(place)
            self.assertEqual(self.page.focus_name(), "EditN", place)
        self.assertEqual(self.page.handlers(), ["FormCreate"])
        self.page.click("EditYB")  # read-only, but it takes the focus from a click
        self.assertEqual(self.page.handlers(), ["FormCreate", "EditNExit"])
        self.assertEqual(self.page.value("EditN"), "1000")

    def test_losing_the_page_is_no_leaving(self):
        driver = self.page.driver
        self.page.type_into("EditN", "5000")
        driver.execute_cdp_cmd("Emulation.setFocusEmulationEnabled", {"enabled": False})
        try:
            this_tab = driver.current_window_handle
            driver.switch_to.new_window("tab")
            driver.close()
            driver.switch_to.window(this_tab)
            self.assertEqual(self.page.handlers(), ["FormCreate"])
            self.assertEqual(self.page.value("EditN"), "5000")
        finally:
            driver.execute_cdp_cmd("Emulation.setFocusEmulationEnabled", {"enabled": True})
        WebDriverWait(driver, 10).until(lambda d: self.page.js("return document.hasFocus()"))
        self.page.click("EditN")
        self.page.keys(Keys.TAB)
        self.assertEqual(self.page.handlers(), ["FormCreate", "EditNExit"])

    def test_alt_x_ends_the_session_without_leaving(self):
        self.page.type_into("EditXA", "abc")
        ActionChains(self.page.driver).key_down(Keys.ALT).send_keys("x").key_up(Keys.ALT) \
            .perform()
        self.assertIsNone(self.page.box())
        self.assertEqual(self.page.handlers(), ["FormCreate", "ButtonCloseClick"])
        self.assertFalse(self.page.element("Form1").is_displayed())
        notice = self.page.element("SessionEnded")
        self.assertTrue(notice.is_displayed())
        self.assertIn("終了しました", notice.text)

        self.page.click("ButtonStartAgain")  # a fresh session: nothing of the last one stays
        self.assertEqual(self.page.value("EditXA"), "-3")
        self.assertEqual(self.page.value("EditN"), "  80")
        self.assertEqual(self.page.value("EditYB"), " ")
        self.assertEqual(self.page.buttons(), [False, False, False])
        self.assertEqual(self.page.focus_name(), "ComboBoxEquation")
        self.assertEqual(len(self.page.memo_lines()), 34)

    def test_the_close_button_ends_the_session(self):
        self.page.click("ButtonClose")
        self.assertTrue(self.page.element("SessionEnded").is_displayed())
        self.assertEqual(self.page.focus_name(), "ButtonStartAgain")

    def test_enter_presses_only_the_focused_button(self):
        self.page.choose_equation(0)
        self.page.click("EditXA")
        self.page.keys(Keys.ENTER, Keys.ESCAPE)
        self.assertEqual(self.page.handlers(), ["FormCreate", "ComboBoxEquationChange"])
        self.page.click("ButtonGo")
        self.page.keys(Keys.ENTER, " ")
        self.assertEqual(self.page.handlers()[-3:], ["ButtonGoClick"] * 3)

    def test_the_equation_list_by_keyboard_and_typing(self):
        self.page.click("ComboBoxEquation")
        self.page.keys(Keys.ARROW_DOWN)
        self.assertEqual(self.page.text("LabelCurve"), " ｘ^2＋ｙ^2＝25.00")
        self.assertEqual(self.page.buttons(), [True, False, False])
        self.page.keys(Keys.ARROW_DOWN, Keys.ARROW_DOWN)
        self.assertEqual(self.page.value("ComboBoxEquation"), "     ｙ'＝－ｙ/ｘ")
        self.assertEqual(self.page.text("LabelCurve"), " ｙ＝-12.00/ｘ")
        self.page.keys(Keys.END, "z")  # no item has this text
        self.assertEqual(self.page.buttons(), [False, False, False])
        self.assertEqual(self.page.text("LabelCurve"), " ｙ＝-12.00/ｘ")
        self.page.keys(Keys.F4)
        self.page.keys(Keys.ARROW_DOWN, Keys.ENTER)  # the list opens on no item: the first
        self.assertEqual(self.page.value("ComboBoxEquation"), "     ｙ'＝－ｘ/ｙ")
        self.assertEqual(self.page.buttons(), [True, False, False])


class Boxes(BrowserTestCase):
    def shown(self, action):
        self.page.attempt(action)
        return self.page.js("""
            const box = document.querySelector('dialog[open]');
            return {id: box.id, modal: box.matches(':modal'),
                    title: box.querySelector('.box-title').textContent,
                    icon: !!box.querySelector('.box-icon'),
                    ok: box.querySelector('button').textContent,
                    focus: document.activeElement.id};""")

    def test_error_box(self):
        self.page.type_into("EditM", "abc")
        self.page.choose_equation(0)
        box = self.shown(lambda: self.page.click("ButtonGo"))
        self.assertEqual(box, {"id": "ErrorBox", "modal": True, "title": "odestep", "icon": True,
                               "ok": "OK", "focus": "ErrorBoxOK"})
        self.assertEqual(self.page.value("EditYB"), "0.11")  # the calculation ran
        self.assertEqual(len(self.page.memo_lines()), 34)   # the listing did not
        self.page.keys(Keys.ENTER)
        self.assertIsNone(self.page.box())
        self.assertEqual(self.page.focus_name(), "ButtonGo")

    def test_plain_box_closes_by_escape(self):
        self.page.choose_equation(2)
        box = self.shown(lambda: self.page.click("ButtonGo"))
        self.assertEqual(box, {"id": "PlainBox", "modal": True, "title": "odestep",
                               "icon": False, "ok": "OK", "focus": "PlainBoxOK"})
        self.page.keys(Keys.ESCAPE)
        self.assertIsNone(self.page.box())
        self.assertEqual(self.page.focus_name(), "ButtonGo")

    def test_the_page_takes_no_input_under_a_box(self):
        self.page.choose_equation(2)
        self.shown(lambda: self.page.click("ButtonGo"))
        self.page.js("document.getElementById('EditXA').focus()")
        self.assertEqual(self.page.focus_name(), "PlainBoxOK")  # the page is inert


class PageAsDesigned(BrowserTestCase):
    # The 22 controls; those without a caption of their own are announced by these names.
    SPOKEN = {"EditXA": "始点のｘ座標", "EditYA": "始点のｙ座標", "EditXB": "終点のｘ座標",
              "EditYB": "終点のｙ座標", "EditN": "等分する数", "EditM": "表示する行の間隔",
              "ComboBoxEquation": "ｙ'の方程式", "Memo": "説明と計算結果", "Image": "グラフ",
              "RadioGroupHou": "解法"}
    CAPTIONED = ["PanelBottom", "PanelShiten", "PanelSyuuten", "PanelN", "PanelM", "ButtonGo",
                 "ButtonWrite", "PanelGraph", "ButtonGraph", "PanelTop", "ButtonClose",
                 "LabelCurve"]
    WIDE = "\u3000"
    TEXTS = {
        "PanelShiten": " 始点(" + " " * 6 + "，" + "  " + WIDE + " )",
        "PanelSyuuten": " 終点( " + WIDE + "   ，" + " " * 5 + ")",
        "PanelN": WIDE * 3 + "等分して",
        "PanelM": WIDE * 2 + " 番目ごとを",
        "PanelGraph": " " * 37 + "のグラフを" + WIDE * 4,
        "ButtonClose": "終了 X", "ButtonGo": "計算", "ButtonWrite": "表示", "ButtonGraph": "描画",
        "LabelCurve": "曲線の方程式",
    }
    VALUES = {"ComboBoxEquation": WIDE * 6 + "ｙ'の方程式を選んでください", "EditXA": "-3",
              "EditYA": "4", "EditXB": "5", "EditYB": " ", "EditN": "  80", "EditM": "8"}
    # id: (left, top, width, height) in the window's client area
    PLACES = {"PanelTop": (0, 0, 1005, 41), "PanelBottom": (0, 593, 1005, 44),
              "Memo": (0, 41, 494, 552), "Image": (494, 41, 511, 552),
              "ButtonClose": (878, 4, 81, 29), "LabelCurve": (491, 13, 242, 22),
              "EditXA": (49, 604, 40, 21), "EditN": (330, 604, 29, 21),
              "ButtonGo": (412, 599, 48, 32), "ButtonGraph": (947, 600, 48, 32),
              "RadioGroupHou": (632, 596, 247, 37)}

    def test_controls_names_and_texts(self):
        page = self.page
        for name in list(self.SPOKEN) + self.CAPTIONED:
            self.assertTrue(page.driver.find_elements(By.ID, name), name)
        self.assertEqual(len(self.SPOKEN) + len(self.CAPTIONED), 22)
        for name, spoken in self.SPOKEN.items():
            self.assertEqual(page.element(name).accessible_name, spoken, name)
        for name, text in self.TEXTS.items():
            self.assertEqual(page.text(name), text, name)
        for name, value in self.VALUES.items():
            self.assertEqual(page.value(name), value, name)
        self.assertEqual([page.text(f"ComboBoxEquationItem{i}") for i in range(4)],
                         ["     ｙ'＝－ｘ/ｙ", "     ｙ'＝－ｙ^2", "     ｙ'＝－ｙ/ｘ",
                          "     ｙ'＝２ｙ/ｘ"])
        self.assertEqual(page.buttons(), [False, False, False])
        self.assertTrue(page.element("RadioGroupHouEuler").is_selected())
        help_lines = page.memo_lines()
        self.assertEqual((len(help_lines), help_lines[0]), (34, " 6つの常微分方程式"))

    def test_places_colours_and_faces(self):
        page = self.page
        origin = page.element("Form1").rect
        for name, (left, top, width, height) in self.PLACES.items():
            rect = page.element(name).rect
            self.assertEqual((rect["x"] - origin["x"], rect["y"] - origin["y"], rect["width"],
                              rect["height"]), (left, top, width, height), name)
        style = lambda name, what: page.element(name).value_of_css_property(what)  # noqa: E731
        self.assertEqual(style("PanelTop", "background-color"), "rgba(0, 128, 128, 1)")
        self.assertEqual(style("PanelShiten", "background-color"), "rgba(0, 128, 128, 1)")
        self.assertEqual(style("ComboBoxEquation", "background-color"), "rgba(0, 255, 255, 1)")
        self.assertEqual(style("LabelCurve", "background-color"), "rgba(0, 255, 255, 1)")
        self.assertEqual(style("EditYB", "background-color"), "rgba(192, 192, 192, 1)")
        self.assertTrue(page.js("""return ['odestep Mincho', 'odestep Gothic', 'odestep PGothic']
            .every((f) => document.fonts.check(`12px "${f}"`));"""))
        for name, face, size in (("Memo", "odestep Mincho", "16px"),
                                 ("EditXA", "odestep Gothic", "13px"),
                                 ("EditN", "odestep PGothic", "13px"),
                                 ("ButtonGo", "odestep Mincho", "16px")):
            self.assertTrue(style(name, "font-family").startswith(f'"{face}"'), name)
            self.assertEqual(style(name, "font-size"), size, name)

    def test_the_site_asks_no_other_host(self):
        self.browser.requests()  # forget the browser's own start page
        self.browser.open()
        requests = self.browser.requests()
        self.assertTrue(any(url.endswith("odestep.wasm") for url in requests))
        self.assertTrue(any(url.endswith(".woff2") for url in requests))
        for url in requests:
            self.assertTrue(url.startswith(self.browser.base_url), url)


def main():
    global SITE, CLI
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--site", required=True)
    parser.add_argument("--cli", required=True)
    arguments = parser.parse_args()
    SITE, CLI = arguments.site, arguments.cli
    suite = unittest.defaultTestLoader.loadTestsFromModule(sys.modules[__name__])
    result = unittest.TextTestRunner(verbosity=2).run(suite)
    failed = len(result.failures) + len(result.errors)
    print(f"web: {result.testsRun - failed} passed, {failed} failed")
    sys.exit(0 if result.wasSuccessful() else 1)


if __name__ == "__main__":
    main()
