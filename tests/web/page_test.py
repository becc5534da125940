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
import csv
import dataclasses
import io
import multiprocessing
import os
import pathlib
import re
import shutil
import socket
import subprocess
import sys
import tempfile
import time
import unicodedata
import unittest

from PIL import Image
from selenium.webdriver.common.action_chains import ActionChains
from selenium.webdriver.common.actions.wheel_input import ScrollOrigin
from selenium.webdriver.common.by import By
from selenium.webdriver.common.keys import Keys
from selenium.webdriver.support.ui import Select, WebDriverWait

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


def command_line(session, *options, every=None):
    """The command line's run of the session with more options: its status, output bytes and
    error text."""
    arguments = [CLI, f"--equation={session.equation}", f"--start-x={session.xa}",
                 f"--start-y={session.ya}", f"--end-x={session.xb}",
                 f"--every={every or session.m}", *options]
    if session.n is not None:
        arguments.append(f"--steps={session.n}")
    done = subprocess.run(arguments, capture_output=True, timeout=60)
    return done.returncode, done.stdout, done.stderr.decode("utf-8")


def run_command_line(session, graph_path):
    options = []
    if session.methods:
        options = [f"--graph={graph_path}", "--methods=" + ",".join(session.methods)]
    status, out, err = command_line(session, *options)
    return status, out.decode("utf-8"), err


def actions(driver):
    """Selenium glides the pointer for a quarter of a second before each click; the page sees
    only where it lands, so the pointer jumps there."""
    return ActionChains(driver, duration=0)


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
        actions(self.driver).move_to_element(self.element(element_id)).click().perform()
        self.check_box()

    def keys(self, *keys):
        actions(self.driver).send_keys(*keys).perform()
        self.check_box()

    def type_into(self, element_id, text):
        """Clicks into the box, selects what it holds and types over it; the focus stays."""
        self.click(element_id)
        actions(self.driver).key_down(Keys.CONTROL).send_keys("a").key_up(Keys.CONTROL) \
            .send_keys(Keys.DELETE).perform()
        if text:
            actions(self.driver).send_keys(text).perform()

    def choose_equation(self, index):
        arrow = self.driver.find_element(By.CSS_SELECTOR, ".combo-arrow")
        actions(self.driver).move_to_element(arrow).click().perform()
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

    def menu(self, element_id):
        """Opens the element's context menu; its entries as (text, usable)."""
        actions(self.driver).context_click(self.element(element_id)).perform()
        return [tuple(entry) for entry in self.js("""
            return [...document.querySelectorAll('#ContextMenu [role=menuitem]')]
                .map((item) => [item.firstChild.textContent, !item.disabled]);""")]

    def choose_menu(self, element_id, entry):
        """Chooses an entry (its name in the page's menus) of the element's context menu."""
        self.menu(element_id)
        self.click(f"Menu-{entry}")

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
                actions(self.page.driver).key_down(Keys.SHIFT).send_keys(Keys.TAB) \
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
        actions(self.page.driver).send_keys(Keys.ENTER).perform()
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
        actions(self.page.driver).key_down(Keys.ALT).send_keys("x").key_up(Keys.ALT) \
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
        self.assertTrue(any(url.endswith(".wasm") for url in requests))
        self.assertTrue(any(url.endswith(".woff2") for url in requests))
        for url in requests:
            self.assertTrue(url.startswith(self.browser.base_url), url)


class Scrolling(BrowserTestCase):
    def test_the_memo_scrolls_by_wheel_and_keys_and_the_page_stays(self):
        page = self.page
        page.choose_equation(1)
        page.type_into("EditN", "1000")
        page.type_into("EditM", "1")
        page.click("ButtonGo")
        page.memo_lines()
        position = lambda: page.js(  # noqa: E731
            "const m = document.getElementById('Memo');"
            "return [m.scrollTop, m.scrollHeight - m.clientHeight, window.scrollY]")
        top, end, _ = position()
        self.assertEqual(top, end)  # the view follows the listing's end
        memo = ScrollOrigin.from_element(page.element("Memo"))
        actions(page.driver).scroll_from_origin(memo, 0, -600).perform()
        WebDriverWait(page.driver, 5).until(lambda d: position()[0] < end)
        actions(page.driver).scroll_from_origin(memo, 0, 100000).perform()
        WebDriverWait(page.driver, 5).until(lambda d: position()[0] == end)
        self.assertEqual(position()[2], 0)
        # A finger drawn down the memo shows the rows above.
        rect = page.element("Memo").rect
        x, y = rect["x"] + 200, rect["y"] + 100
        touch = lambda kind, *points: page.driver.execute_cdp_cmd(  # noqa: E731
            "Input.dispatchTouchEvent", {"type": kind, "touchPoints": list(points)})
        page.driver.execute_cdp_cmd("Emulation.setTouchEmulationEnabled",
                                    {"enabled": True, "maxTouchPoints": 1})
        try:
            touch("touchStart", {"x": x, "y": y})
            for step in range(1, 11):
                touch("touchMove", {"x": x, "y": y + 30 * step})
            touch("touchEnd")
        finally:
            page.driver.execute_cdp_cmd("Emulation.setTouchEmulationEnabled", {"enabled": False})
        WebDriverWait(page.driver, 5).until(lambda d: position()[0] < end)
        self.assertEqual(position()[2], 0)

        page.click("Memo")
        for keys, expected in (((Keys.CONTROL, Keys.HOME), 0), ((Keys.PAGE_DOWN,), None),
                               ((Keys.CONTROL, Keys.END), end), ((Keys.ARROW_UP,) * 60, None)):
            before = position()[0]
            chain = actions(page.driver)
            if keys[0] == Keys.CONTROL:
                chain.key_down(Keys.CONTROL).send_keys(keys[1]).key_up(Keys.CONTROL)
            else:
                chain.send_keys(*keys)
            chain.perform()
            if expected is not None:
                WebDriverWait(page.driver, 5).until(lambda d: position()[0] == expected)
            after, _, page_offset = position()
            self.assertNotEqual(after, before, keys)
            self.assertEqual(page_offset, 0, keys)


def wait_for_file(folder, name, timeout=10):
    path = pathlib.Path(folder) / name
    deadline = time.monotonic() + timeout
    while time.monotonic() < deadline:
        if path.is_file() and not (path.parent / (name + ".crdownload")).exists():
            data = path.read_bytes()
            path.unlink()
            return data
        time.sleep(0.05)
    raise AssertionError(f"{name} was not saved")


# One session per equation, and one whose drawing faults after the calculation.
SAVED_SESSIONS = [SESSIONS[0], SESSIONS[1], SESSIONS[2], SESSIONS[3],
                  Session("range check drawing", 4, xa="1", ya="1e12", xb="2", methods=("euler",),
                          box=True)]


class MenusAndSaving(BrowserTestCase):
    MEMO_MENU = ["コピー", "すべて選択", "一覧を保存…", "CSV で保存…", "印刷…", "この行の内訳",
                 "誤差と収束…", "演習プリント…", "自分の式…", "リンクをコピー"]
    IMAGE_MENU = ["画像を保存…", "画像をコピー", "印刷…", "この点の内訳", "誤差と収束…",
                  "演習プリント…", "自分の式…", "リンクをコピー"]

    def close_menu(self):
        self.page.keys(Keys.ESCAPE)
        self.assertFalse(self.page.element("ContextMenu").is_displayed())

    def test_entries_are_usable_once_there_is_something_for_them(self):
        page = self.page
        self.assertEqual(page.menu("Memo"), list(zip(
            self.MEMO_MENU,
            [False, True, False, False, False, False, False, True, True, True])))
        self.close_menu()
        self.assertEqual(page.menu("Image"), list(zip(
            self.IMAGE_MENU, [False, False, False, False, False, True, True, True])))
        self.close_menu()
        page.choose_equation(0)  # the graph's axes are a picture already
        self.assertEqual([usable for _, usable in page.menu("Image")],
                         [True, True, False, False, False, True, True, True])
        self.close_menu()
        page.click("ButtonGo")
        self.assertEqual([usable for _, usable in page.menu("Image")],
                         [True, True, True, True, True, True, True, True])
        # The keys move through the usable entries and Enter chooses.
        page.keys(Keys.ARROW_DOWN, Keys.ARROW_DOWN, Keys.ARROW_DOWN, Keys.ARROW_DOWN)
        self.assertEqual(page.focus_name(), "Menu-analysis")
        page.keys(Keys.ENTER)
        self.assertTrue(page.element("AnalysisWindow").is_displayed())

    def test_saved_files_equal_the_command_lines(self):
        page, downloads = self.page, self.browser.downloads
        with tempfile.TemporaryDirectory() as scratch:
            for number, session in enumerate(SAVED_SESSIONS):
                with self.subTest(session.name):
                    if number:
                        self.setUp()
                    box = page.run(session)
                    self.assertEqual(box is not None, session.box)
                    if box:
                        page.keys(Keys.ENTER)
                    status, out, _ = command_line(session)
                    self.assertEqual(status, 0)
                    page.choose_menu("Memo", "saveListing")
                    self.assertEqual(wait_for_file(downloads, "一覧.txt"),
                                     b"".join(line + b"\n" for line in out.split(b"\n")[:-3]))
                    page.choose_menu("Memo", "saveCsv")
                    status, out, _ = command_line(session, "--format=csv")
                    self.assertEqual(wait_for_file(downloads, "表.csv"), out)
                    if session.box:
                        continue
                    page.choose_menu("Image", "saveImage")
                    graph = f"{scratch}/graph{number}.png"
                    run_command_line(session, graph)
                    self.assertEqual(wait_for_file(downloads, "グラフ.png"),
                                     pathlib.Path(graph).read_bytes())

    def read_clipboard(self, kind):
        return self.page.driver.execute_async_script("""
            const [kind, done] = arguments;
            (async () => {
              if (kind === 'text') return done(await navigator.clipboard.readText());
              const [item] = await navigator.clipboard.read();
              const bytes = new Uint8Array(await (await item.getType('image/png')).arrayBuffer());
              done(btoa(String.fromCharCode(...bytes)));
            })().catch((error) => done('failed: ' + error));""", kind)

    def test_copying_goes_through_the_clipboard_or_says_why_not(self):
        page = self.page
        page.choose_equation(0)
        page.click("ButtonGo")
        page.click("ButtonGraph")
        self.browser.allow_clipboard()
        page.choose_menu("Image", "copyImage")
        copied = self.read_clipboard("image")
        image = Image.open(io.BytesIO(base64.b64decode(copied))).convert("RGB")
        self.assertEqual(image.tobytes(), page.picture().tobytes())

        page.js("""const memo = document.getElementById('Memo');
                   document.getSelection().selectAllChildren(memo.firstChild);""")
        page.choose_menu("Memo", "copy")
        self.assertEqual(self.read_clipboard("text"), page.js(
            "return document.getElementById('Memo').firstChild.textContent"))

        # A browser that refuses, as one without the permission or focus does.
        page.js("navigator.clipboard.write = () => Promise.reject("
                "new DOMException('refused', 'NotAllowedError'))")
        page.attempt(lambda: page.choose_menu("Image", "copyImage"))
        WebDriverWait(page.driver, 5).until(lambda d: page.box())
        self.assertEqual(page.box(), ["PlainBox",
                                      "クリップボードに書き込めませんでした。ブラウザが許可していません。"])
        self.assertEqual(self.browser.console_errors(), [])


class Analysis(BrowserTestCase):
    SESSION = Session("parabola", 4, xa="1", ya="1", xb="2", n="40", m="5")

    def open_analysis(self):
        actions(self.page.driver).key_down(Keys.CONTROL).send_keys("e") \
            .key_up(Keys.CONTROL).perform()
        WebDriverWait(self.page.driver, 5).until(
            lambda d: self.page.element("AnalysisWindow").is_displayed())

    def test_tables_and_plots_match_the_command_line(self):
        page, downloads = self.page, self.browser.downloads
        self.assertIsNone(page.run(self.SESSION))
        self.open_analysis()
        _, errors, _ = command_line(self.SESSION, "--errors")
        _, convergence, _ = command_line(self.SESSION, "--convergence")
        page.click("SaveErrorTable")
        self.assertEqual(wait_for_file(downloads, "誤差.csv"), errors)
        page.click("SaveConvergenceTable")
        self.assertEqual(wait_for_file(downloads, "収束.csv"), convergence)

        rows = list(csv.reader(io.StringIO(convergence.decode("utf-8"))))[1:]
        shown = page.js("""return [...document.querySelectorAll('#OrderTable tbody tr')]
            .map((row) => [...row.cells].map((cell) => cell.textContent));""")
        self.assertEqual([row[0] for row in shown], [row[0] for row in rows])
        self.assertEqual([[cell == "丸め誤差" for cell in row[4:]] for row in shown],
                         [[cell == "丸め誤差" for cell in row[4:]] for row in rows])
        self.assertIn("丸め誤差", [cell for row in shown for cell in row])
        self.assertEqual(page.text("Heading"), "ｙ'＝２ｙ/ｘ　始点 (1.00, 1.00) から ｘ＝2.00 まで 40 等分")
        legends = page.js("""return [...document.querySelectorAll('.u-legend .u-label')]
            .map((label) => label.textContent).filter((text) => text);""")
        self.assertEqual(legends, ["Euler法", "Heun法", "Runge-Kutta法",
                                   "Euler法", "Heun法", "Runge-Kutta法", "丸め誤差の水準"])
        for button, name in (("SaveErrorPlot", "誤差.png"), ("SaveConvergencePlot", "収束.png")):
            page.click(button)
            plot = Image.open(io.BytesIO(wait_for_file(downloads, name)))
            self.assertEqual(plot.width, 520)
        self.assertEqual(self.browser.console_errors(), [])

    def test_a_missing_part_says_why_and_a_new_calculation_is_followed(self):
        page = self.page
        circle = Session("circle", 1)
        self.assertIsNone(page.run(circle))
        page.choose_menu("Image", "analysis")
        _, _, reason = command_line(circle, "--convergence")
        self.assertEqual(page.text("ConvergenceNote"), reason.rstrip("\n"))
        self.assertFalse(page.element("SaveConvergenceTable").is_enabled())
        self.assertEqual(page.js("return document.querySelectorAll('#OrderTable tr').length"), 0)
        page.click("CloseButton")
        self.assertFalse(page.element("AnalysisWindow").is_displayed())
        self.open_analysis()
        # Moved by its title bar off the boxes, it follows the next calculation.
        actions(page.driver).drag_and_drop_by_offset(page.element("AnalysisTitle"), 0, 650) \
            .perform()
        page.type_into("EditXB", "4")
        page.click("ButtonGo")
        self.assertIn("ｘ＝4.00 まで", page.text("Heading"))


class StepWork(BrowserTestCase):
    SESSION = Session("parabola", 4, xa="1", ya="1", xb="2", n="40", m="5")

    def context_click_at(self, point):
        chain = actions(self.page.driver)
        chain.w3c_actions.pointer_action.move_to_location(*point)
        chain.context_click().perform()

    def memo_line_point(self, line):
        """A point on the memo's line `line` (its text's lines), scrolled into view."""
        return self.page.js("""
            const memo = document.getElementById('Memo');
            let rest = arguments[0];
            for (const block of memo.children) {
              const lines = block.textContent.split('\\n');
              if (rest >= lines.length) {
                rest -= lines.length;
                continue;
              }
              const start = lines.slice(0, rest).join('\\n').length + (rest ? 1 : 0);
              const range = document.createRange();
              range.setStart(block.firstChild, start);
              range.setEnd(block.firstChild, start + 3);
              memo.scrollTop += range.getBoundingClientRect().top - memo.getBoundingClientRect().top;
              const rect = range.getBoundingClientRect();
              return [Math.round(rect.left + 4), Math.round(rect.top + rect.height / 2)];
            }""", line)

    def open_at_point(self, offset):
        """Opens the work from the graph's menu `offset` pixels right of its middle; the row."""
        actions(self.page.driver).move_to_element_with_offset(
            self.page.element("Image"), offset, 0).context_click().perform()
        self.page.click("Menu-stepAtPoint")
        return self.shown()[1]

    def shown(self):
        """The window's text as the command line prints it, and the chosen row's text."""
        return self.page.js("""
            const text = (id) => document.getElementById(id).textContent;
            let shown = text('StepHeading') + '\\n' + text('StepCaption') + '\\n';
            for (const name of ['Euler', 'Heun', 'Runge']) {
              shown += '\\n' + text(name + 'Title') + '\\n';
              for (const line of text(name + 'Pane').split('\\n')) shown += '  ' + line + '\\n';
            }
            const chooser = document.getElementById('StepRowChooser');
            return [shown, chooser.selectedIndex, chooser.selectedOptions[0].text];""")

    def assertShowsRow(self, row, listed):
        shown, chosen, chosen_text = self.shown()
        status, out, _ = command_line(self.SESSION, f"--step={row}")
        self.assertEqual(status, 0)
        self.assertEqual((chosen, shown), (row, out.decode("utf-8")))
        self.assertEqual(chosen_text, f"{row}（一覧）" if listed else str(row))

    def test_each_menu_opens_the_command_lines_work_of_its_row(self):
        page = self.page
        self.assertIsNone(page.run(self.SESSION))
        status, listing, _ = command_line(self.SESSION)
        # The memo's line of x = 1.25 shows row 10, the point where xᵢ is 1.25.
        line = [text.strip().startswith("1.25 ") for text in
                listing.decode("utf-8").split("\n")].index(True)
        self.context_click_at(self.memo_line_point(line))
        page.click("Menu-stepAtLine")
        self.assertTrue(page.element("StepWorkWindow").is_displayed())
        self.assertEqual(page.focus_name(), "StepRowChooser")
        self.assertShowsRow(10, listed=True)
        self.assertIn("xᵢ = 1.2500000", page.text("EulerPane"))

        # Off the listing's rows (the header) the entry is not usable.
        self.context_click_at(self.memo_line_point(0))
        self.assertFalse(page.element("Menu-stepAtLine").is_enabled())
        page.keys(Keys.ESCAPE)
        page.click("StepCloseButton")  # it covers the graph

        # Past the run's end on the graph is its last step; the origin is at the graph's
        # middle, so a little right of it is a step inside the run.
        image = page.element("Image")
        self.open_at_point(image.size["width"] // 2 - 4)
        self.assertShowsRow(39, listed=False)
        page.click("StepCloseButton")
        row = self.open_at_point(60)
        self.assertTrue(0 < row < 39, row)
        self.assertShowsRow(row, listed=row % 5 == 0)

        # The chooser moves by its keys; the switch shows the doubles that read back exactly,
        # as the command line's CSV writes them.
        page.element("StepRowChooser").send_keys(Keys.ARROW_DOWN)
        self.assertShowsRow(row + 1, listed=(row + 1) % 5 == 0)
        page.click("StepRoundTrip")
        _, csv_out, _ = command_line(self.SESSION, f"--step={row + 1}", "--format=csv")
        panes = {"Euler": page.text("EulerPane"), "Heun": page.text("HeunPane"),
                 "Runge-Kutta": page.text("RungePane")}
        for method, _, value in list(csv.reader(io.StringIO(csv_out.decode("utf-8"))))[1:]:
            self.assertIn(f" = {value}\n", panes[method] + "\n")

        # An open window follows a new calculation, at the last row where its row is gone.
        page.click("StepRoundTrip")
        self.SESSION = dataclasses.replace(self.SESSION, n="10")
        page.type_into("EditN", self.SESSION.n)
        page.click("ButtonGo")
        self.assertShowsRow(9, listed=False)
        page.element("StepRowChooser").send_keys(Keys.ESCAPE)
        self.assertFalse(page.element("StepWorkWindow").is_displayed())
        self.assertEqual(self.browser.console_errors(), [])


def pdf_tool(*arguments):
    """A poppler tool's standard output; it must succeed."""
    done = subprocess.run(arguments, capture_output=True, text=True, timeout=60)
    if done.returncode != 0:
        raise AssertionError(f"{arguments[0]}: {done.stderr}")
    return done.stdout


def pdf_text(path, *options):
    return pdf_tool("pdftotext", *options, str(path), "-")


def words(text):
    return " ".join(text.split())


def squeezed(text):
    """The text without its blanks: the print view's elements and a PDF's lines break and space
    the same words differently."""
    return "".join(text.split())


def display_width(text):
    """Columns as the listing counts them: a full-width character takes two."""
    return sum(2 if unicodedata.east_asian_width(c) in "FW" else 1 for c in text)


class Printing(BrowserTestCase):
    """The handout and the exercise sheet as the browser prints them: the print view holds the
    core's print documents, and the PDF Chromium makes of it embeds its fonts."""

    SESSION = Session("hyperbola, every third row", 2, xa="0", ya="1", xb="1", n="40", m="3",
                      methods=("euler", "runge", "true"))

    def setUp(self):
        super().setUp()
        # The browser's print dialog would wait for a person; the view is what it would print.
        self.page.js("window.odestepPrinted = 0; window.print = () => window.odestepPrinted++;")

    def printed_documents(self):
        """The print view's documents: (title, subtitle, text) each."""
        return [tuple(entry) for entry in self.page.js("""
            return [...document.querySelectorAll('#PrintView .print-document')].map((doc) => [
                doc.querySelector('.print-title').textContent,
                doc.querySelector('.print-subtitle').textContent, doc.textContent]);""")]

    def printed_pdf(self, folder):
        """The page as Chromium prints it (A4, with its print stylesheet), saved in `folder`."""
        printed = self.page.driver.execute_cdp_cmd("Page.printToPDF", {
            "preferCSSPageSize": True, "printBackground": True})
        path = pathlib.Path(folder) / "printed.pdf"
        path.write_bytes(base64.b64decode(printed["data"]))
        return path

    def assertFontsEmbedded(self, path):
        fonts = pdf_tool("pdffonts", str(path)).splitlines()[2:]
        self.assertTrue(fonts)
        for line in fonts:
            self.assertEqual(line.split()[-5], "yes", line)  # emb sub uni object ID

    def test_a_handout_holds_each_listed_row_as_the_listing_shows_it(self):
        page = self.page
        self.assertIsNone(page.run(self.SESSION))
        page.choose_menu("Image", "print")
        self.assertEqual(page.js("return window.odestepPrinted"), 1)
        _, out, _ = command_line(self.SESSION)
        listing = out.decode("utf-8").split("\n")
        header = listing[0]
        rows = [line for line in listing[2:]
                if line and display_width(line) == display_width(header)]
        self.assertEqual(len(rows), 14)
        shown = page.js("""return [...document.querySelectorAll('#PrintView .print-row')]
                               .map((row) => row.textContent);""")
        self.assertEqual(shown, rows)
        self.assertEqual(page.js("""return document.querySelector(
            '#PrintView .print-listing-rows th').textContent"""), header)
        # The picture as vectors with the key to its colours.
        self.assertGreater(page.js("return document.querySelectorAll("
                                   "'#PrintView svg polyline').length"), 3)
        self.assertEqual(page.js("""return [...document.querySelectorAll(
            '#PrintView .print-key-entry')].map((entry) => entry.textContent)"""),
                         ["Euler法", "Runge-Kutta法", "真の値"])
        with tempfile.TemporaryDirectory() as folder:
            pdf = self.printed_pdf(folder)
            self.assertFontsEmbedded(pdf)
            text = pdf_text(pdf, "-layout")
            for row in rows:
                self.assertIn(words(row), words(text))
            self.assertNotIn("ｙ'の方程式を選んでください", text)  # the window is not printed
        self.assertEqual(self.browser.console_errors(), [])

    def exercise_sheet(self, count, seed, method):
        page = self.page
        page.choose_menu("Memo", "exercises")
        self.assertTrue(page.element("ExerciseWindow").is_displayed())
        page.type_into("ExerciseCount", count)
        page.type_into("ExerciseSeed", seed)
        page.js("document.getElementById('ExerciseMethod').value = arguments[0]", method)
        return page.attempt(lambda: page.click("ExerciseMake"))

    def test_the_exercise_sheet_is_the_command_lines_for_the_seed(self):
        page = self.page
        self.assertIsNone(self.exercise_sheet("5", "17", "runge"))
        self.assertFalse(page.element("ExerciseWindow").is_displayed())
        self.assertEqual(page.js("return window.odestepPrinted"), 1)
        documents = self.printed_documents()
        self.assertEqual([title for title, _, _ in documents], ["演習プリント", "演習プリントの解答"])
        with tempfile.TemporaryDirectory() as folder:
            sheet, key = pathlib.Path(folder, "sheet.pdf"), pathlib.Path(folder, "key.pdf")
            done = subprocess.run([CLI, "--exercises=5", "--seed=17", "--methods=runge",
                                   f"--handout={sheet}", f"--answers={key}"],
                                  capture_output=True, text=True, timeout=60)
            self.assertEqual(done.returncode, 0, done.stderr)
            # Every line of the command line's files, but the pages' feet, as the page has it.
            for (_, _, shown), path in zip(documents, (sheet, key)):
                lines = [line for line in pdf_text(path).splitlines()
                         if line.strip() and not re.fullmatch(r"\d+ ?/ ?\d+", line.strip())]
                self.assertGreater(len(lines), 10)
                for line in lines:
                    self.assertIn(squeezed(line), squeezed(shown), path.name)
            pdf = self.printed_pdf(folder)
            self.assertFontsEmbedded(pdf)
            printed = squeezed(pdf_text(pdf))
            for line in pdf_text(key).splitlines():
                if line.strip() and not re.fullmatch(r"\d+ ?/ ?\d+", line.strip()):
                    self.assertIn(squeezed(line), printed)

    def test_a_refused_field_gives_the_core_error_box(self):
        cases = [("0", "1", "ErrorBox", "問の数 ｋ は 1 から 20 までの問の数にしてください: '0'"),
                 ("21", "1", "ErrorBox", "問の数 ｋ は 1 から 20 までの問の数にしてください: '21'"),
                 ("3", "-1", "ErrorBox",
                  "シード は 0 から 2147483647 までの整数にしてください: '-1'"),
                 ("3", "x", "ErrorBox", "シード は 0 から 2147483647 までの整数にしてください: 'x'")]
        for count, seed, box, text in cases:
            with self.subTest(count=count, seed=seed):
                self.setUp()
                self.assertEqual(self.exercise_sheet(count, seed, "heun"), (box, text))
                self.assertEqual(self.page.js("return window.odestepPrinted"), 0)
                self.page.keys(Keys.ENTER)
                self.assertTrue(self.page.element("ExerciseWindow").is_displayed())


@dataclasses.dataclass
class OwnSession:
    """What a person types into 「自分の式」; the command line is given the same."""
    f: str
    exact: str = ""
    xa: str = "0"
    ya: str = "1"
    xb: str = "2"
    n: str = "20"
    m: str = "2"
    tableau: str = ""
    methods: tuple = ()  # the columns, when not the classic three; the last column is drawn


OWN_BOXES = {"f": "OwnEditF", "exact": "OwnEditExact", "xa": "OwnEditXA", "ya": "OwnEditYA",
             "xb": "OwnEditXB", "n": "OwnEditN", "m": "OwnEditM", "tableau": "OwnEditTableau"}


def own_command_line(session, *options):
    arguments = [CLI, f"--f={session.f}", f"--start-x={session.xa}", f"--start-y={session.ya}",
                 f"--end-x={session.xb}", f"--steps={session.n}", f"--every={session.m}", *options]
    if session.exact:
        arguments.append(f"--exact={session.exact}")
    if session.methods:
        arguments.append("--methods=" + ",".join(session.methods + ("true",)))
    if session.tableau:
        arguments.append(f"--tableau={session.tableau}")
    done = subprocess.run(arguments, capture_output=True, timeout=60)
    return done.returncode, done.stdout, done.stderr.decode("utf-8")


class OwnEquation(BrowserTestCase):
    # The textbook's y' = cos x − y, as its menu entry fills the boxes.
    COS = OwnSession("cos(x) - y",
                     "(cos(x) + sin(x))/2 + (y0 - (cos(x0) + sin(x0))/2)*exp(x0 - x)",
                     xa="0", ya="1", xb="10", n="50", m="5")

    def tearDown(self):
        self.page.js("localStorage.clear()")  # each test starts without kept texts

    def open_by_keys(self):
        actions(self.page.driver).key_down(Keys.CONTROL).send_keys("k") \
            .key_up(Keys.CONTROL).perform()
        self.assertTrue(self.page.element("OwnWindow").is_displayed())

    def texts(self):
        return OwnSession(**{key: self.page.value(box) for key, box in OWN_BOXES.items()})

    def chosen(self):
        """The ids of the window's switches that are on, in its order."""
        return self.page.js("""return [...document.querySelectorAll('#OwnColumns input')]
                                   .filter((box) => box.checked).map((box) => box.id)""")

    def follow_copied_link(self):
        """Copies the window's link from its listing's menu and opens it afresh; the link."""
        page = self.page
        self.browser.allow_clipboard()
        page.choose_menu("OwnListing", "copyLink")
        link = MenusAndSaving.read_clipboard(self, "text")
        page.driver.get("about:blank")
        page.driver.get(link)
        WebDriverWait(page.driver, 20).until(lambda d: page.js(
            "return document.documentElement.dataset.state") == "ready")
        return link

    def choose(self, methods):
        """Clicks the method switches from the classic three to `methods`, those to go on
        first."""
        classic = ("euler", "heun", "runge")
        for key in [key for key in methods if key not in classic] + \
                   [key for key in classic if key not in methods]:
            self.page.click("OwnShow" + key[0].upper() + key[1:])

    def type_session(self, session):
        for key, box in OWN_BOXES.items():
            self.page.type_into(box, getattr(session, key))

    def listing(self):
        return self.page.js("return document.getElementById('OwnListing').innerText").split("\n")

    def picture(self, canvas="OwnImage"):
        """The canvas's pixels: 「自分の式」's graph, or another window's picture."""
        data_url = self.page.js(
            "return document.getElementById(arguments[0]).toDataURL('image/png')", canvas)
        return Image.open(io.BytesIO(base64.b64decode(data_url.split(",", 1)[1]))).convert("RGB")

    def test_opens_by_ctrl_k_and_from_both_menus(self):
        page = self.page
        self.open_by_keys()
        self.assertEqual(page.text("OwnTitle"), "自分の式")
        self.assertEqual(page.focus_name(), "OwnEditF")
        page.keys(Keys.ESCAPE)  # closing is no leaving of the empty box
        self.assertFalse(page.element("OwnWindow").is_displayed())
        self.assertIsNone(page.box())
        for place in ("Memo", "Image"):
            page.choose_menu(place, "own")
            self.assertTrue(page.element("OwnWindow").is_displayed(), place)
            page.keys(Keys.ESCAPE)
        self.assertEqual(page.handlers(), ["FormCreate"])

    def test_a_textbook_example_works_as_the_command_line(self):
        page, downloads = self.page, self.browser.downloads
        self.open_by_keys()
        page.type_into("OwnEditF", "y")  # an empty box may not be left
        page.click("OwnExamples")
        page.click("Menu-ownExample4")
        self.assertEqual(self.texts(), self.COS)
        page.click("OwnButtonGo")
        listing = self.listing()
        self.assertEqual(len(listing), 3 + 50 // 5)
        self.assertEqual(page.text("OwnTrueName"), "True")
        page.choose_menu("OwnListing", "saveListing")
        saved_listing = wait_for_file(downloads, "一覧.txt")
        self.assertEqual(saved_listing, "".join(line + "\n" for line in listing).encode("utf-8"))
        page.choose_menu("OwnListing", "saveCsv")
        saved_csv = wait_for_file(downloads, "表.csv")
        page.choose_menu("OwnImage", "saveImage")
        saved_png = wait_for_file(downloads, "グラフ.png")
        picture = self.picture()
        self.assertEqual(Image.open(io.BytesIO(saved_png)).convert("RGB").tobytes(),
                         picture.tobytes())
        # Sharp at a fractional zoom, as the page's graph: no screen pixel of a smoothed colour.
        colours = {colour for _, colour in picture.getcolors(1 << 16)}
        try:
            _, shot = zoomed_shot(page, "OwnImage", 1.25)
        finally:
            page.driver.execute_cdp_cmd("Emulation.clearDeviceMetricsOverride", {})
        self.assertEqual(shot.size, (700, 525))
        self.assertLessEqual({colour for _, colour in shot.getcolors(1 << 20)}, colours)
        # The page's analysis window, given this window's calculation.
        page.choose_menu("OwnImage", "analysis")
        self.assertTrue(page.element("AnalysisWindow").is_displayed())
        self.assertIn("cos(x) - y", page.text("Heading"))
        page.click("SaveConvergenceTable")
        convergence = wait_for_file(downloads, "収束.csv")
        self.assertEqual(self.browser.console_errors(), [])

        with tempfile.TemporaryDirectory() as scratch:
            graph = pathlib.Path(scratch) / "graph.png"
            status, out, err = own_command_line(self.COS, f"--graph={graph}")
            self.assertEqual(status, 0, err)
            self.assertEqual(saved_png, graph.read_bytes())
        self.assertEqual(out[:len(saved_listing)], saved_listing)
        self.assertEqual(out[len(saved_listing):].count(b"\n"), 1)  # then the end value
        self.assertEqual(saved_csv, own_command_line(self.COS, "--format=csv")[1])
        self.assertEqual(convergence, own_command_line(self.COS, "--convergence")[1])

    # (box, text typed, the box's message), left by Tab.
    REFUSALS = [
        ("f", "2x", "2 文字目: 2 と x の間に演算子がありません（掛け算は 2*x と書きます）"),
        ("exact", "y0*exp(y)", "真の解: 8 文字目: y はこの式では使えません（使える変数: x x0 y0）"),
    ]
    # An equation box left empty is refused only by the calculation.
    EMPTY = ("f", "", "1 文字目: 式がありません")

    def test_a_refusal_names_the_position_and_the_focus_goes_on(self):
        page = self.page
        self.open_by_keys()
        for key, text, message in self.REFUSALS:
            with self.subTest(key=key, text=text):
                page.type_into("OwnEditF", "y")
                page.type_into(OWN_BOXES[key], text)
                shown = page.attempt(lambda: page.keys(Keys.TAB))
                self.assertEqual(shown, ("PlainBox", message))
                page.keys(Keys.ENTER)
                self.assertIsNone(page.box())
                self.assertEqual(page.focus_name(),  # where the Tab was going
                                 "OwnEditExact" if key == "f" else "OwnEditXA")
                page.js("document.getElementById(arguments[0]).value = ''", OWN_BOXES[key])
        page.type_into("OwnEditF", "")
        self.assertIsNone(page.attempt(lambda: page.keys(Keys.TAB)))
        shown = page.attempt(lambda: page.click("OwnButtonGo"))
        self.assertEqual(shown, ("PlainBox", self.EMPTY[2]))
        page.keys(Keys.ENTER)
        # A fault of the arithmetic is the error box at the calculation.
        fault = OwnSession("1/x", xa="0")
        page.type_into("OwnEditF", fault.f)
        page.type_into("OwnEditXA", fault.xa)
        shown = page.attempt(lambda: page.click("OwnButtonGo"))
        self.assertEqual(shown, ("ErrorBox", "0 による浮動小数点数除算."))

        for key, text, message in self.REFUSALS + [self.EMPTY]:
            status, _, err = own_command_line(dataclasses.replace(OwnSession("y"), **{key: text}))
            self.assertEqual((status, err.rstrip("\n").split("\n")[-1]), (2, message))
        status, _, err = own_command_line(fault)
        self.assertEqual((status, err.rstrip("\n")), (1, shown[1]))

    def test_a_share_link_replays_the_typed_equation(self):
        page = self.page
        self.open_by_keys()
        self.type_session(OwnSession("x + y", xb="1", n="10", m="3"))
        page.click("OwnShowHeun")
        page.click("OwnShowField")
        page.click("OwnButtonGo")
        state = lambda: (self.texts(), self.listing(), self.picture().tobytes(),  # noqa: E731
                         self.chosen(), page.text("OwnTrueName"))
        before = state()
        self.assertEqual(before[3], ["OwnShowEuler", "OwnShowRunge", "OwnShowTrue"])
        self.assertEqual(before[4], "参照解")
        link = self.follow_copied_link()
        self.assertIn("#", link)
        self.assertIn("of=x%20%2B%20y", link)
        self.assertTrue(page.element("OwnWindow").is_displayed())
        self.assertIsNone(page.box())
        self.assertEqual(state(), before)
        self.assertEqual(self.browser.console_errors(), [])

    def test_the_switches_choose_the_columns_and_keep_one(self):
        page = self.page
        self.open_by_keys()
        self.type_session(OwnSession("x + y", xb="1", n="10", m="5"))
        page.click("OwnButtonGo")
        page.click("OwnShowEuler")
        page.click("OwnShowHeun")
        self.assertIsNone(page.box())
        self.assertNotIn("Ｅｕｌｅｒ", self.listing()[0])
        self.assertIn("Runge-Kutta", self.listing()[0])
        page.attempt(lambda: page.click("OwnShowRunge"))  # the last method may not go
        WebDriverWait(page.driver, 5).until(lambda d: page.box())
        self.assertEqual(page.box(), ["PlainBox", "解法を一つ以上選んでください"])
        page.click("PlainBoxOK")
        self.assertEqual(self.chosen(), ["OwnShowRunge", "OwnShowTrue", "OwnShowField"])
        self.assertIn("Runge-Kutta", self.listing()[0])

    # y' = x − y², nonlinear in y, so that no two of the table's methods make the same column.
    FIVE = OwnSession("x - y^2", xb="2", n="20", m="4",
                      methods=("euler", "heun", "runge", "midpoint", "rk38"))
    # The classic fourth-order tableau, as a textbook prints it; Heun's, of order 2.
    CLASSIC_TABLEAU = "0 |\n1/2 | 1/2\n1/2 | 0 1/2\n1 | 0 0 1\n| 1/6 1/3 1/3 1/6"
    HEUN_TABLEAU = "0 |\n1 | 1\n| 1/2 1/2"
    BAD_TABLEAU = "0 |\n1/2 | (1\n| 0 1"

    def listing_text(self):
        return "".join(line + "\n" for line in self.listing())

    def order_conditions(self, tableau):
        done = subprocess.run([CLI, f"--order-conditions={tableau}"], capture_output=True,
                              timeout=60)
        return done.returncode, done.stdout.decode("utf-8"), done.stderr.decode("utf-8")

    def test_a_switch_per_method_of_the_table_and_six_at_most(self):
        page = self.page
        self.open_by_keys()
        self.assertEqual(page.js("""return [...document.querySelectorAll('#OwnColumns label')]
                                        .map((label) => label.textContent)"""),
                         ["Euler", "Heun", "Runge-Kutta", "中点法", "Ralston", "Kutta3", "3/8則",
                          "後退Euler", "台形則", "シンプレクティックEuler", "Störmer–Verlet", "自分の表",
                          "Heun-Euler",
                          "BS23", "DOPRI5", "True", "方向場"])
        self.assertEqual(self.chosen(),
                         ["OwnShowEuler", "OwnShowHeun", "OwnShowRunge", "OwnShowTrue",
                          "OwnShowField"])
        session = self.FIVE
        self.type_session(session)
        self.choose(session.methods)
        page.click("OwnButtonGo")
        listing = self.listing_text()
        self.assertIn("中点法", self.listing()[0])
        self.assertIn("3/8則", self.listing()[0])
        status, out, err = own_command_line(session)
        self.assertEqual(status, 0, err)
        self.assertEqual(out.decode("utf-8")[:len(listing)], listing)

        page.click("OwnShowRalston")  # the sixth, calculated again at once
        self.assertIn("Ralston", self.listing()[0])
        shown = page.attempt(lambda: page.click("OwnShowKutta3"))
        self.assertEqual(shown, ("PlainBox", "一度に選べる解法は 6 つまでです"))
        page.keys(Keys.ENTER)
        self.assertEqual(self.chosen(),
                         ["OwnShowEuler", "OwnShowHeun", "OwnShowRunge", "OwnShowMidpoint",
                          "OwnShowRalston", "OwnShowRk38", "OwnShowTrue", "OwnShowField"])
        self.assertNotIn("Kutta 3次", self.listing()[0])
        seven = dataclasses.replace(session, methods=session.methods + ("ralston", "kutta3"))
        status, _, err = own_command_line(seven)
        self.assertEqual((status, err.rstrip("\n").split("\n")[-1]), (2, shown[1]))

        # The step work has a box per column, each as the command line's.
        page.choose_menu("OwnImage", "stepAtPoint")
        shown, row = page.js("""
            const text = (element) => element.textContent;
            let shown = text(document.getElementById('StepHeading')) + '\\n' +
                        text(document.getElementById('StepCaption')) + '\\n';
            for (const box of document.querySelectorAll('#StepMethods section')) {
              shown += '\\n' + text(box.querySelector('h3')) + '\\n';
              for (const line of text(box.querySelector('pre')).split('\\n')) {
                shown += '  ' + line + '\\n';
              }
            }
            return [shown, document.getElementById('StepRowChooser').selectedIndex];""")
        self.assertEqual(page.js("""return [...document.querySelectorAll('#StepMethods pre')]
                                        .map((pane) => pane.id)"""),
                         ["EulerPane", "HeunPane", "RungePane", "MidpointPane", "RalstonPane",
                          "Rk38Pane"])
        six = dataclasses.replace(session, methods=session.methods[:4] + ("ralston", "rk38"))
        status, out, err = own_command_line(six, f"--step={row}")
        self.assertEqual((status, shown), (0, out.decode("utf-8")), err)
        self.assertEqual(self.browser.console_errors(), [])

    def test_the_classic_tableau_typed_as_own_is_runge_kutta(self):
        page = self.page
        self.open_by_keys()
        session = dataclasses.replace(self.COS, tableau=self.CLASSIC_TABLEAU,
                                      methods=("runge", "own"))
        self.type_session(session)
        self.choose(session.methods)
        page.click("OwnButtonGo")
        report = page.text("OwnTableauReport")
        self.assertEqual(report.split("\n")[-1], "この表の次数: 4")
        self.assertEqual(self.order_conditions(session.tableau), (0, report + "\n", ""))
        rows = [line.split() for line in self.listing()[2:] if line.strip()]
        self.assertEqual(len(rows), 1 + 50 // 5)
        self.assertEqual([row[1] for row in rows], [row[2] for row in rows])
        listing = self.listing_text()
        self.assertIn("自分の表", listing.split("\n")[0])
        status, out, err = own_command_line(session)
        self.assertEqual(status, 0, err)
        self.assertEqual(out.decode("utf-8")[:len(listing)], listing)

        # Choosing 自分の表 reads the box as it holds it then, and calculates again.
        page.click("OwnShowOwn")
        page.type_into("OwnEditTableau", self.HEUN_TABLEAU)
        page.click("OwnShowOwn")
        self.assertEqual(page.text("OwnTableauReport").split("\n")[-1], "この表の次数: 2")
        self.assertNotEqual(self.listing_text(), listing)
        self.assertEqual(self.texts().tableau, self.HEUN_TABLEAU)

    def test_a_tableau_that_cannot_be_read_changes_nothing(self):
        page = self.page
        self.open_by_keys()
        session = dataclasses.replace(self.COS, tableau=self.HEUN_TABLEAU, methods=("runge", "own"))
        self.type_session(session)
        self.choose(session.methods)
        page.click("OwnButtonGo")
        state = lambda: (self.listing(), page.text("OwnTableauReport"),  # noqa: E731
                         self.picture().tobytes(), self.chosen())
        status, _, message = self.order_conditions(self.BAD_TABLEAU)
        self.assertEqual(status, 2)
        self.assertTrue(message.startswith("2 行目の a₂₁: "), message)
        page.type_into("OwnEditTableau", self.BAD_TABLEAU)
        # (clicked first, then refused): 計算, and 自分の表 chosen again after a calculation
        # without it.
        for first, refused in ((None, "OwnButtonGo"), ("OwnShowOwn", "OwnShowOwn")):
            with self.subTest(refused=refused):
                if first:
                    page.click(first)
                before = state()
                shown = page.attempt(lambda: page.click(refused))
                self.assertEqual(shown, ("PlainBox", message.rstrip("\n")))
                page.keys(Keys.ENTER)
                self.assertEqual(state(), before)
        self.assertNotIn("OwnShowOwn", self.chosen())
        self.assertEqual(self.browser.console_errors(), [])

    def test_a_share_link_carries_the_tableau_and_the_methods(self):
        page = self.page
        self.open_by_keys()
        # None of the classic three: the replay keeps one on until a chosen one is.
        session = OwnSession("x - y^2", xb="1", n="10", m="2", tableau=self.HEUN_TABLEAU,
                             methods=("ralston", "own"))
        self.type_session(session)
        self.choose(session.methods)
        page.click("OwnButtonGo")
        state = lambda: (self.texts(), self.listing(), self.chosen(),  # noqa: E731
                         page.text("OwnTableauReport"), self.picture().tobytes())
        before = state()
        self.assertEqual(before[0].tableau, session.tableau)
        self.assertEqual(before[2], ["OwnShowRalston", "OwnShowOwn", "OwnShowTrue",
                                     "OwnShowField"])
        link = self.follow_copied_link()
        self.assertIn("oc=ralston%2Cown%2Ctrue", link)
        self.assertIn("ot=0%20%7C%0A1%20%7C%201%0A", link)
        self.assertIsNone(page.box())
        self.assertEqual(state(), before)
        self.assertEqual(self.browser.console_errors(), [])

    def test_typed_texts_are_kept_between_visits_until_cleared(self):
        page = self.page
        page.js("localStorage.clear()")
        self.browser.open()
        self.open_by_keys()
        start = (self.texts(), self.chosen())
        typed = OwnSession("x*y", "", xa="1", ya="2", xb="3", n="7", m="1",
                           tableau=self.HEUN_TABLEAU)
        methods = ("runge", "rk38", "own")
        self.type_session(typed)
        self.choose(methods)
        self.browser.open()
        self.open_by_keys()
        self.assertEqual((self.texts(), self.chosen()), start)  # kept only when calculating
        self.type_session(typed)
        self.choose(methods)
        page.click("OwnButtonGo")
        self.browser.open()
        self.open_by_keys()
        self.assertEqual((self.texts(), self.chosen()),  # as left
                         (dataclasses.replace(typed, n="   7"),
                          ["OwnShowRunge", "OwnShowRk38", "OwnShowOwn", "OwnShowTrue",
                           "OwnShowField"]))
        page.click("OwnClear")
        self.assertEqual(self.texts(), start[0])
        self.assertIsNone(page.js("return localStorage.getItem('odestep.own')"))
        self.browser.open()
        self.open_by_keys()
        self.assertEqual((self.texts(), self.chosen()), start)

    # The harmonic oscillator typed as a second-order equation, a closed form per component.
    HARMONIC = OwnSession("y'' = -y", "cos(x); -sin(x)", xa="0", ya="1; 0", xb="6.28", n="100",
                          m="10")

    def shown_components(self):
        """The ids of the component switches on show."""
        return self.page.js("""return [...document.querySelectorAll('#OwnSystemControls input')]
                                   .filter((box) => box.id.startsWith('OwnShowComponent') &&
                                                    box.checkVisibility())
                                   .map((box) => box.id)""")

    def choose_plane(self, picker, index):
        """Chooses a component in one of the plane's pickers, as a person would; the box."""
        return self.page.attempt(lambda: (Select(self.page.element(picker)).select_by_index(index),
                                          self.page.check_box()))

    def test_a_system_lists_its_components_as_the_command_line(self):
        page = self.page
        self.open_by_keys()
        self.assertFalse(page.element("OwnSystemControls").is_displayed())
        self.type_session(self.HARMONIC)
        page.click("OwnButtonGo")
        self.assertTrue(page.element("OwnSystemControls").is_displayed())
        self.assertEqual(self.shown_components(), ["OwnShowComponent1", "OwnShowComponent2"])
        self.assertEqual(page.text("OwnTrueName"), "True")
        listing = self.listing_text()
        self.assertIn("ｙ₂", self.listing()[0])
        status, out, err = own_command_line(self.HARMONIC)
        self.assertEqual(status, 0, err)
        self.assertEqual(out.decode("utf-8")[:len(listing)], listing)
        # A component's switch takes its curves off the picture, and nothing else.
        both = self.picture().tobytes()
        page.click("OwnShowComponent2")
        self.assertNotEqual(self.picture().tobytes(), both)
        self.assertEqual(self.listing_text(), listing)
        # The share link replays the system's texts.
        link = self.follow_copied_link()
        self.assertIn("of=y''%20%3D%20-y", link)
        self.maxDiff = None
        self.assertEqual((self.texts(), self.listing_text()),
                         (dataclasses.replace(self.HARMONIC, n=" 100"), listing))
        # One equation again: the system's controls go.
        self.type_session(OwnSession("x + y"))
        page.click("OwnButtonGo")
        self.assertFalse(page.element("OwnSystemControls").is_displayed())
        self.assertEqual(self.browser.console_errors(), [])

    def test_a_click_in_the_phase_plane_starts_a_trajectory(self):
        page = self.page
        self.open_by_keys()
        self.type_session(self.HARMONIC)
        page.click("OwnButtonGo")
        page.click("OwnShowPlane")
        self.assertTrue(page.text("OwnCaption").startswith("相平面 ｙ₁–ｙ₂"))
        plane = self.picture().tobytes()
        actions(page.driver).move_to_element_with_offset(
            page.element("OwnImage"), -120, -80).click().perform()
        self.assertIsNone(page.box())
        with_trajectory = self.picture().tobytes()
        self.assertNotEqual(with_trajectory, plane)
        page.click("OwnClearTrajectories")
        self.assertEqual(self.picture().tobytes(), plane)
        # A component the system lacks, or the same one twice, is the core's refusal; the
        # pickers show the plane as it stays.
        for index, message in ((2, "この連立方程式にその成分はありません"),
                               (0, "相平面には異なる二つの成分を選んでください")):
            with self.subTest(message=message):
                self.assertEqual(self.choose_plane("OwnPlaneSecond", index), ("PlainBox", message))
                page.keys(Keys.ENTER)
                self.assertEqual(page.js("""return [
                    document.getElementById('OwnPlaneFirst').selectedIndex,
                    document.getElementById('OwnPlaneSecond').selectedIndex]"""), [0, 1])
                self.assertEqual(self.picture().tobytes(), plane)
        self.assertEqual(self.browser.console_errors(), [])

    def test_lotka_volterra_from_the_menu_names_its_equilibria(self):
        page = self.page
        self.open_by_keys()
        page.type_into("OwnEditF", "y")  # an empty box may not be left
        page.click("OwnExamples")
        page.click("Menu-ownSystemExample3")
        self.assertEqual(self.texts().f, "2/3*y1 - 4/3*y1*y2; y1*y2 - y2")
        page.click("OwnButtonGo")
        self.assertNotIn("渦心点", page.text("OwnCaption"))  # the components against x
        page.click("OwnShowPlane")
        self.assertIn("(1.0000, 0.5000) は渦心点", page.text("OwnCaption"))
        self.assertEqual(self.browser.console_errors(), [])

    def test_a_component_past_the_system_is_refused_as_the_command_line(self):
        page = self.page
        self.open_by_keys()
        refused = OwnSession("y2; -y3", ya="1; 0")
        page.type_into("OwnEditF", refused.f)
        shown = page.attempt(lambda: page.keys(Keys.TAB))  # as the box is left
        page.keys(Keys.ENTER)
        page.type_into("OwnEditYA", refused.ya)
        self.assertEqual(page.attempt(lambda: page.click("OwnButtonGo")), shown)  # and 計算
        status, _, err = own_command_line(refused)
        self.assertEqual((status, err.rstrip("\n").split("\n")[-1]), (2, shown[1]))
        self.assertEqual(shown[0], "PlainBox")
        self.assertTrue(shown[1].startswith("6 文字目: y3 "), shown[1])  # where it stands

    # The first stiff example as its menu entry fills the boxes, with the five methods of the
    # window's screenshot.
    STIFF = OwnSession("-50*(y - cos(x))",
                       "(2500*cos(x) + 50*sin(x))/2501 + "
                       "(y0 - (2500*cos(x0) + 50*sin(x0))/2501)*exp(-50*(x - x0))",
                       xa="0", ya="0", xb="1", n="20", m="1",
                       methods=("euler", "heun", "runge", "backward-euler", "trapezoid"))

    def choose_stiff_example(self):
        page = self.page
        page.type_into("OwnEditF", "y")  # an empty box may not be left
        page.click("OwnExamples")
        page.click("Menu-ownStiffExample0")
        self.assertEqual(self.texts(), dataclasses.replace(self.STIFF, methods=()))
        self.choose(self.STIFF.methods)

    def open_stability_by_keys(self):
        actions(self.page.driver).key_down(Keys.CONTROL).send_keys("l") \
            .key_up(Keys.CONTROL).perform()

    def stability_shown(self):
        """安定領域 as it stands: (heading, key lines with their swatches' colours, note)."""
        return self.page.js("""
            const text = (id) => document.getElementById(id).textContent;
            return [text('StabilityHeading'),
                    [...document.querySelectorAll('#StabilityKey li')].map((line) =>
                        [line.textContent, line.querySelector('span').style.backgroundColor]),
                    text('StabilityNote')];""")

    def test_the_example_menu_lists_the_stiff_examples_after_the_textbooks(self):
        page = self.page
        self.open_by_keys()
        page.click("OwnExamples")
        entries = page.js("""return [...document.getElementById('ContextMenu').children]
                                 .map((item) => item.id || '-')""")
        self.assertEqual(entries, [f"Menu-ownExample{at}" for at in range(5)] + ["-"] +
                         [f"Menu-ownStiffExample{at}" for at in range(4)] + ["-"] +
                         [f"Menu-ownSystemExample{at}" for at in range(5)])
        self.assertEqual(page.text("Menu-ownStiffExample0"), "y' = −50(y − cos x)")
        page.keys(Keys.ESCAPE)
        # The stiff system fills a start value per component.
        page.type_into("OwnEditF", "y")
        page.click("OwnExamples")
        page.click("Menu-ownStiffExample3")
        self.assertEqual((self.texts().f, self.texts().ya),
                         ("-(y1 - cos(x)) - sin(x); -1000*(y2 - cos(x)) - sin(x)", "2; 0"))

    def test_stability_opens_by_ctrl_l_and_both_menus_with_the_command_lines_picture(self):
        page = self.page
        self.open_by_keys()
        self.open_stability_by_keys()  # nothing to show before a calculation
        self.assertFalse(page.element("StabilityWindow").is_displayed())
        self.assertIsNone(page.box())
        self.assertIn(("安定領域…", False), page.menu("OwnListing"))
        page.keys(Keys.ESCAPE)
        self.choose_stiff_example()
        page.click("OwnButtonGo")
        self.open_stability_by_keys()
        self.assertTrue(page.element("StabilityWindow").is_displayed())
        self.assertEqual(page.focus_name(), "StabilityCloseButton")
        self.assertEqual(page.text("StabilityTitle"), "安定領域")
        heading, key, note = self.stability_shown()
        picture = self.picture("StabilityPicture")
        self.assertIn(self.STIFF.f, heading)
        self.assertEqual(note, "h·∂f/∂y: 始点 -2.50、最小 -2.50、最大 -2.50")
        # Each method's line in its switch's colour, its interval the command line's end.
        with tempfile.TemporaryDirectory() as scratch:
            graph = pathlib.Path(scratch) / "stability.png"
            status, out, err = own_command_line(self.STIFF, "--stability", f"--graph={graph}")
            self.assertEqual(status, 0, err)
            expected = Image.open(graph).convert("RGB")
        ends = [line.split("\t") for line in out.decode("utf-8").split("\n")[:-2]]
        self.assertEqual([key for key, _ in ends], list(self.STIFF.methods))
        for (line, colour), (method, end) in zip(key, ends, strict=True):
            with self.subTest(method=method):
                interval = "(-∞, 0]（無限）" if end == "-inf" else f"[{end}, 0]"
                self.assertTrue(line.endswith("　" + interval), line)
                self.assertEqual(colour, page.js(
                    "return document.getElementById(arguments[0]).nextElementSibling"
                    ".style.backgroundColor", "OwnShow" + method[0].upper() + method[1:]))
        self.assertEqual(picture.size, expected.size)
        self.assertEqual(picture.tobytes(), expected.tobytes())
        page.keys(Keys.ESCAPE)
        self.assertFalse(page.element("StabilityWindow").is_displayed())
        for place in ("OwnListing", "OwnImage"):
            with self.subTest(place=place):
                self.assertIn(("安定領域…", True), page.menu(place))
                page.click("Menu-stability")
                self.assertTrue(page.element("StabilityWindow").is_displayed())
                self.assertEqual(self.picture("StabilityPicture").tobytes(), expected.tobytes())
                page.keys(Keys.ESCAPE)

        # Moved aside by its title bar, the open window follows the next calculation.
        page.choose_menu("OwnImage", "stability")
        aside = page.js("""const title = document.getElementById('StabilityTitle')
                                              .getBoundingClientRect();
                           return [innerWidth - 20 - (title.left + title.width / 2),
                                   innerHeight - 20 - (title.top + title.height / 2)];""")
        actions(page.driver).click_and_hold(page.element("StabilityTitle")) \
            .move_by_offset(int(aside[0]), int(aside[1])).release().perform()
        page.type_into("OwnEditN", "40")
        page.click("OwnButtonGo")
        self.assertTrue(page.element("StabilityWindow").is_displayed())
        self.assertEqual(self.stability_shown()[2], "h·∂f/∂y: 始点 -1.25、最小 -1.25、最大 -1.25")
        self.assertNotEqual(self.picture("StabilityPicture").tobytes(), expected.tobytes())
        # The main window's menus have no such entry.
        page.keys(Keys.ESCAPE)  # from 計算, which has the focus: 「自分の式」 closes
        self.assertNotIn("安定領域…", [text for text, _ in page.menu("Memo")])
        page.keys(Keys.ESCAPE)
        self.assertEqual(self.browser.console_errors(), [])

    def test_the_listing_says_euler_is_unstable_at_20_steps_and_not_at_40(self):
        page = self.page
        self.open_by_keys()
        self.choose_stiff_example()
        warning = "行 0 から h·∂f/∂y = -2.50: Euler 法はこの刻み幅では不安定です"
        for n in ("20", "40"):
            with self.subTest(n=n):
                page.type_into("OwnEditN", n)
                page.click("OwnButtonGo")
                listing = self.listing_text()
                self.assertEqual(warning in self.listing(), n == "20")
                self.assertEqual("不安定" in listing, n == "20")
                status, out, err = own_command_line(dataclasses.replace(self.STIFF, n=n))
                self.assertEqual(status, 0, err)
                self.assertEqual(out.decode("utf-8")[:len(listing)], listing)


class AdaptiveSteps(BrowserTestCase):
    """「自分の式」's embedded pairs: their tolerances, 刻み幅 and 精度と手間, each as the command
    line's."""
    COS = OwnEquation.COS
    PAIRS = ("bs23", "dopri5")

    def tearDown(self):
        self.page.js("localStorage.clear()")

    def calculate(self, methods):
        OwnEquation.open_by_keys(self)
        OwnEquation.type_session(self, self.COS)
        OwnEquation.choose(self, methods)
        self.page.click("OwnButtonGo")

    def cli(self, *options):
        """The command line's run of COS with options of its own: (status, out, err)."""
        session = self.COS
        done = subprocess.run(
            [CLI, f"--f={session.f}", f"--exact={session.exact}", f"--start-x={session.xa}",
             f"--start-y={session.ya}", f"--end-x={session.xb}", f"--steps={session.n}",
             f"--every={session.m}", *options], capture_output=True, timeout=60)
        return done.returncode, done.stdout, done.stderr.decode("utf-8")

    def table(self, table_id):
        return self.page.js("""return [...document.querySelectorAll(`#${arguments[0]} tbody tr`)]
            .map((row) => [...row.cells].map((cell) => cell.textContent));""", table_id)

    # (box, text, option): each box is read as the command line reads its option.
    REFUSED_TOLERANCES = [("OwnEditRtol", "2", "--rtol"), ("OwnEditAtol", "-1", "--atol")]

    def test_the_tolerances_are_usable_with_a_pair_and_refused_out_of_range(self):
        page = self.page
        OwnEquation.open_by_keys(self)
        usable = lambda: [page.element(box).is_enabled()  # noqa: E731
                          for box in ("OwnEditRtol", "OwnEditAtol")]
        self.assertEqual(usable(), [False, False])  # the classic three have none
        page.click("OwnShowDopri5")
        self.assertEqual(usable(), [True, True])
        for box, text, option in self.REFUSED_TOLERANCES:
            with self.subTest(box=box):
                page.type_into(box, text)
                shown = page.attempt(lambda: page.keys(Keys.TAB))
                page.keys(Keys.ENTER)
                status, _, err = self.cli("--methods=dopri5", f"{option}={text}")
                self.assertEqual((status, err.rstrip("\n").split("\n")[-1]), (2, shown[1]))
                self.assertEqual(shown[0], "PlainBox")
                page.js("document.getElementById(arguments[0]).value = '1e-6'", box)
        self.assertEqual(self.browser.console_errors(), [])

    def test_step_sizes_show_the_command_lines_counts_and_steps(self):
        page, downloads = self.page, self.browser.downloads
        self.assertNotIn("刻み幅…", dict(page.menu("Memo")))  # the main window has none
        page.keys(Keys.ESCAPE)
        self.calculate(self.PAIRS)
        # The graph marks each accepted point of the pairs, as --graph draws it.
        with tempfile.TemporaryDirectory() as scratch:
            graph = pathlib.Path(scratch) / "graph.png"
            status, _, err = self.cli("--methods=" + ",".join(self.PAIRS + ("true",)),
                                      f"--graph={graph}")
            self.assertEqual(status, 0, err)
            self.assertEqual(OwnEquation.picture(self).tobytes(),
                             Image.open(graph).convert("RGB").tobytes())
        entries = dict(page.menu("OwnListing"))
        self.assertTrue(entries["刻み幅…"])
        page.keys(Keys.ESCAPE)
        page.click("OwnEditF")
        actions(page.driver).key_down(Keys.CONTROL).send_keys("h").key_up(Keys.CONTROL).perform()
        self.assertTrue(page.element("StepSizeWindow").is_displayed())
        _, _, err = self.cli("--methods=" + ",".join(self.PAIRS))
        counts = page.js("""return [...document.querySelectorAll('#StepSizeCounts li')]
                                .map((line) => line.textContent)""")
        self.assertEqual(counts, err.rstrip("\n").split("\n"))
        for at, key in enumerate(self.PAIRS):
            with self.subTest(key=key):
                Select(page.element("StepSizePair")).select_by_index(at)
                _, out, _ = self.cli(f"--methods={key}", "--format=csv")
                rows = list(csv.reader(io.StringIO(out.decode("utf-8"))))
                shown = self.table("StepSizeTable")
                self.assertGreater(len(shown), 1)
                self.assertEqual(shown, rows[1:len(shown) + 1])
                page.click("StepSizeSaveCsv")
                self.assertEqual(wait_for_file(downloads, f"刻み幅_{key}.csv"), out)
        page.click("StepSizeSaveImage")
        saved = Image.open(io.BytesIO(wait_for_file(downloads, "刻み幅.png"))).convert("RGB")
        data_url = page.js(
            "return document.getElementById('StepSizePicture').toDataURL('image/png')")
        shown = Image.open(io.BytesIO(base64.b64decode(data_url.split(",", 1)[1])))
        self.assertEqual(saved.tobytes(), shown.convert("RGB").tobytes())
        # It follows the next calculation: one pair, one line (the switch is under the window).
        page.js("document.getElementById('OwnShowBs23').click()")
        self.assertEqual(len(page.js("return document.querySelectorAll('#StepSizeCounts li')")),
                         1)
        self.assertEqual(self.browser.console_errors(), [])

    def test_accuracy_against_work_is_the_command_lines_table(self):
        page, downloads = self.page, self.browser.downloads
        methods = ("euler", "runge", "dopri5")
        self.calculate(methods)
        page.choose_menu("OwnImage", "analysis")
        WebDriverWait(page.driver, 10).until(
            lambda d: page.element("AnalysisWindow").is_displayed())
        self.assertTrue(page.element("AnalysisViews").is_displayed())
        page.click("WorkTab")
        _, out, _ = self.cli("--methods=" + ",".join(methods), "--work-precision")
        rows = list(csv.reader(io.StringIO(out.decode("utf-8"))))
        self.assertEqual(self.table("WorkTable"), rows[1:])
        page.click("SaveWorkTable")
        self.assertEqual(wait_for_file(downloads, "精度と手間.csv"), out)
        legends = page.js("""return [...document.querySelectorAll('#WorkPlot .u-legend .u-label')]
            .map((label) => label.textContent).filter((text) => text);""")
        self.assertEqual(len(legends), len(methods))
        page.click("CloseButton")
        # The main window's analysis has no tabs.
        page.click("OwnCloseButton")
        page.choose_equation(0)
        page.click("ButtonGo")
        page.choose_menu("Image", "analysis")
        WebDriverWait(page.driver, 10).until(
            lambda d: page.element("AnalysisWindow").is_displayed())
        self.assertFalse(page.element("AnalysisViews").is_displayed())
        self.assertTrue(page.element("ErrorPlot").is_displayed())
        self.assertEqual(self.browser.console_errors(), [])


class Offline(BrowserTestCase):
    def test_a_reload_without_network_works_fully(self):
        driver = self.page.driver
        WebDriverWait(driver, 20).until(
            lambda d: self.page.js("return !!navigator.serviceWorker.controller"))
        driver.execute_cdp_cmd("Network.enable", {})
        driver.execute_cdp_cmd("Network.emulateNetworkConditions", {
            "offline": True, "latency": 0, "downloadThroughput": -1, "uploadThroughput": -1})
        try:
            self.browser.open()
            self.assertIsNone(self.page.run(SESSIONS[1]))
            self.assertEqual(len(self.page.memo_lines()), 2 + 40 // 5 + 1)
        finally:
            driver.execute_cdp_cmd("Network.emulateNetworkConditions", {
                "offline": False, "latency": 0, "downloadThroughput": -1,
                "uploadThroughput": -1})

    def test_the_manifest_makes_it_installable(self):
        driver = self.page.driver
        manifest = driver.execute_cdp_cmd("Page.getAppManifest", {})
        self.assertEqual(manifest["errors"], [])
        data = __import__("json").loads(manifest["data"])
        self.assertEqual((data["short_name"], data["display"]), ("常微分方程式", "standalone"))
        self.assertEqual({icon["sizes"] for icon in data["icons"]}, {"192x192", "512x512", "any"})
        WebDriverWait(driver, 20).until(
            lambda d: self.page.js("return !!navigator.serviceWorker.controller"))
        self.assertEqual(driver.execute_cdp_cmd("Page.getInstallabilityErrors", {}),
                         {"installabilityErrors": []})


class NewBuild(unittest.TestCase):
    """A visit after the site was built anew uses the new files and drops the old ones."""

    def cache_names(self, driver):
        return driver.execute_async_script("caches.keys().then(arguments[0])")

    def build_mark(self, driver):
        """The rule only the new build's style sheet has, or ''."""
        return driver.execute_script("return getComputedStyle(document.documentElement)"
                                     ".getPropertyValue('--odestep-build').trim()")

    def test_a_new_build_replaces_the_old_cache_on_the_next_visit(self):
        root = pathlib.Path(__file__).parents[2]
        with tempfile.TemporaryDirectory(prefix="odestep-build-") as folder:
            # The same site but for one rule of its style sheet, finished as the build does.
            stage = pathlib.Path(folder) / "stage"
            shutil.copytree(pathlib.Path(SITE).parent / "stage", stage)
            with open(stage / "page.css", "a", encoding="utf-8") as style:
                style.write(':root { --odestep-build: "new"; }\n')
            new_site = pathlib.Path(folder) / "site"
            subprocess.run([sys.executable, str(root / "web" / "finish_site.py"), str(stage),
                            str(new_site)], check=True, timeout=120)
            new_cache = re.search(r"const kCache = '([^']+)'",
                                  (new_site / "sw.js").read_text(encoding="utf-8")).group(1)

            session = browser.Browser(SITE)
            try:
                driver = session.driver
                session.open()
                WebDriverWait(driver, 20).until(
                    lambda d: d.execute_script("return !!navigator.serviceWorker.controller"))
                old_caches = self.cache_names(driver)
                self.assertEqual(len(old_caches), 1)
                self.assertNotEqual(old_caches, [new_cache])
                self.assertEqual(self.build_mark(driver), "")
                # The new build takes the old one's place at the same address.
                port = session.server.server_address[1]
                session.server.shutdown()
                session.server.server_close()
                session.server = browser.serve_site.start(new_site, port)
                session.open()
                WebDriverWait(driver, 20).until(lambda d: self.cache_names(d) == [new_cache])
                session.open()
                self.assertEqual(self.build_mark(driver), '"new"')
                self.assertEqual(self.cache_names(driver), [new_cache])
                self.assertEqual(session.console_errors(), [])
            finally:
                session.close()


class ShareLinks(BrowserTestCase):
    SESSIONS = [Session("drawn in turn", 2, xa="-3", ya="4", xb="5", n="40", m="5",
                        methods=("runge", "heun", "euler")),
                Session("ending in a fault", 1, n="7a", box=True)]

    def state(self):
        page = self.page
        return (page.memo_lines(), page.value("EditYB"), page.text("LabelCurve"),
                page.value("EditN"), page.picture().tobytes(), page.box(), page.handlers())

    def test_a_link_replays_the_session(self):
        for number, session in enumerate(self.SESSIONS):
            with self.subTest(session.name):
                if number:
                    self.setUp()
                page = self.page
                box = page.run(session)
                before = self.state()
                if box:
                    page.keys(Keys.ENTER)
                self.browser.allow_clipboard()
                page.choose_menu("Memo", "copyLink")
                link = MenusAndSaving.read_clipboard(self, "text")
                self.assertTrue(link.startswith(self.browser.base_url + "#"), link)
                self.page.driver.get("about:blank")
                self.page.driver.get(link)
                WebDriverWait(page.driver, 20).until(lambda d: page.js(
                    "return document.documentElement.dataset.state") == "ready")
                self.assertEqual(self.state(), before)

    HOSTILE = {
        "too long": "e=1&xa=" + "1" * 2100,
        "markup": "e=1&xa=%3Cimg%20src%3Dx%20onerror%3Dalert(1)%3E",
        "script": "e=1&m=%3Cscript%3Ealert(1)%3C%2Fscript%3E",
        "control character": "e=1&xa=1%0A2",
        "format character": "e=1&xa=%E2%80%AE1",
        "lone surrogate": "e=1&xa=%ED%A0%80",
        "broken encoding": "e=1&xa=%E3%81",
        "replacement character": "e=1&ya=%EF%BF%BD",
        "huge number": "e=2&n=" + "9" * 400,
        "unknown key": "e=1&zz=1",
        "key twice": "e=1&e=2",
        "no such equation": "e=5",
        "no such method": "e=1&g=euler,simpson",
        "no equals sign": "e",
        "percent signs": "%%%",
        "typed equation too long": "of=" + "x" * 501,
        "typed equation with markup": "of=%3Cb%3Ey%3C%2Fb%3E",
        "typed boxes without the equation": "oxa=1&on=10",
        "no such column": "of=y&oc=euler,simpson",
        "a column twice": "of=y&oc=heun,heun",
        "direction field neither on nor off": "of=y&od=yes",
    }

    def test_hostile_fragments_leave_the_page_usable(self):
        page, driver = self.page, self.page.driver
        self.browser.console_errors()
        for name, fragment in self.HOSTILE.items():
            with self.subTest(name):
                driver.get("about:blank")
                driver.get(self.browser.base_url + "#" + fragment)
                WebDriverWait(driver, 20).until(lambda d: page.js(
                    "return document.documentElement.dataset.state") == "ready")
                note = page.element("PageNote")
                self.assertTrue(note.is_displayed())
                self.assertTrue(note.text.startswith("共有リンクは使えませんでした（"), note.text)
                self.assertEqual(page.js("return document.getElementById('PageNote')"
                                         ".childElementCount"), 0)
                self.assertEqual(page.handlers(), ["FormCreate"])
                self.assertIsNone(page.box())
                self.assertEqual(len(page.memo_lines()), 34)
                page.choose_equation(0)
                page.click("ButtonGo")
                self.assertEqual(len(page.memo_lines()), 2 + 80 // 8 + 1)
                self.assertEqual(self.browser.console_errors(), [])


class Serving(unittest.TestCase):
    def test_a_busy_port_says_so_in_one_line(self):
        root = pathlib.Path(__file__).parents[2]
        # As a person types it, not as a make of the suite's own would run it.
        environment = {name: value for name, value in os.environ.items()
                       if name not in ("MAKEFLAGS", "MFLAGS", "MAKELEVEL")}
        commands = {
            "the server": lambda port: [sys.executable, str(root / "web" / "serve_site.py"),
                                        SITE, str(port)],
            "make web-serve": lambda port: ["make", "--no-print-directory", "-C", str(root),
                                            "web-serve", f"WEB_PORT={port}"]}
        for name, command in commands.items():
            with self.subTest(name), socket.socket() as taken:
                taken.bind(("127.0.0.1", 0))
                taken.listen()
                port = taken.getsockname()[1]
                done = subprocess.run(command(port), capture_output=True, text=True, timeout=60,
                                      env=environment)
                self.assertEqual(done.returncode, 1, done.stderr)
                self.assertEqual(done.stdout, "")
                self.assertEqual(len(done.stderr.splitlines()), 1, done.stderr)
                self.assertIn(f"port {port}", done.stderr)
                self.assertIn("WEB_PORT", done.stderr)

    def test_hashed_files_are_kept_and_text_comes_precompressed(self):
        import urllib.request
        server = browser.serve_site.start(SITE)
        try:
            base = browser.serve_site.url(server)
            page = urllib.request.urlopen(urllib.request.Request(
                base, headers={"Accept-Encoding": "br, gzip"}))
            self.assertEqual(page.headers["Content-Encoding"], "br")
            self.assertEqual(page.headers["Cache-Control"], "no-cache")
            self.assertEqual(page.headers["Content-Type"], "text/html")
            import brotli
            html = brotli.decompress(page.read()).decode("utf-8")
            wasm = html.split('href="', 2)[1].split('"')[0]
            self.assertRegex(wasm, r"^odestep\.[0-9a-f]{10}\.wasm$")
            module = urllib.request.urlopen(urllib.request.Request(
                base + wasm, headers={"Accept-Encoding": "gzip"}))
            self.assertEqual((module.headers["Content-Encoding"], module.headers["Content-Type"],
                              module.headers["Cache-Control"]),
                             ("gzip", "application/wasm", "public, max-age=31536000, immutable"))
        finally:
            server.shutdown()


def zoomed_shot(page, element_id, ratio):
    """The element's box and its screen pixels at a zoom of `ratio`; the caller ends the zoom
    with Emulation.clearDeviceMetricsOverride."""
    page.driver.execute_cdp_cmd("Emulation.setDeviceMetricsOverride", {
        "width": 1100, "height": 800, "deviceScaleFactor": ratio, "mobile": False})
    page.js("window.dispatchEvent(new Event('resize'))")
    rect = page.js("return document.getElementById(arguments[0]).getBoundingClientRect().toJSON()",
                   element_id)
    screen = Image.open(io.BytesIO(page.driver.get_screenshot_as_png())).convert("RGB")
    return rect, screen.crop(tuple(round(rect[side] * ratio)
                                   for side in ("left", "top", "right", "bottom")))


class Defects(BrowserTestCase):
    def test_a_lone_surrogate_keeps_the_next_character_in_the_quotation(self):
        page = self.page
        page.click("EditXA")
        page.js("document.getElementById('EditXA').value = '\\ud800abc'")
        box = page.attempt(lambda: page.keys(Keys.TAB))
        self.assertEqual(box, ("ErrorBox", "'\ufffdabc' は浮動小数点数ではありません."))

    def test_a_long_text_scrolls_inside_the_error_box(self):
        page = self.page
        page.click("EditXA")
        page.js("document.getElementById('EditXA').value = 'a'.repeat(100000)")
        box = page.attempt(lambda: page.keys(Keys.TAB))
        self.assertEqual(box[0], "ErrorBox")
        sizes = page.js("""const box = document.getElementById('ErrorBox');
            const text = box.querySelector('.box-text');
            const ok = document.getElementById('ErrorBoxOK').getBoundingClientRect();
            return [box.getBoundingClientRect().bottom, ok.bottom, innerHeight,
                    text.scrollHeight > text.clientHeight];""")
        self.assertLessEqual(sizes[0], sizes[2])
        self.assertLessEqual(sizes[1], sizes[2])
        self.assertTrue(sizes[3])

    def test_fractional_zoom_keeps_the_graph_sharp_and_clicks_on_their_pixel(self):
        page, driver = self.page, self.page.driver
        page.choose_equation(0)
        page.click("ButtonGo")
        page.click("ButtonGraph")
        page.click("RadioGroupHouRunge")
        picture = page.picture()
        colours = {colour for _, colour in picture.getcolors(1 << 16)}
        for ratio in (1.25, 1.5):
            with self.subTest(ratio=ratio):
                try:
                    rect, shot = zoomed_shot(page, "Image", ratio)
                    self.assertEqual(shot.size, (int(511 * ratio), int(552 * ratio)))
                    # No smoothed colour: every screen pixel is one of the bitmap's.
                    self.assertLessEqual({colour for _, colour in shot.getcolors(1 << 20)},
                                         colours)
                    # The pixel the pointer shows is the pixel the page takes it for.
                    for device_x, device_y in ((0, 0), (318, 190), (401, 351), (637, 689)):
                        if device_x >= shot.width or device_y >= shot.height:
                            continue
                        pixel = page.js("return odestepImagePixelAt(...arguments)",
                                        rect["left"] + (device_x + 0.5) / ratio,
                                        rect["top"] + (device_y + 0.5) / ratio)
                        self.assertEqual(picture.getpixel((pixel["x"], pixel["y"])),
                                         shot.getpixel((device_x, device_y)))
                finally:
                    driver.execute_cdp_cmd("Emulation.clearDeviceMetricsOverride", {})


def run_class(case):
    """One test class in a worker: (its report, tests run, failed)."""
    report = io.StringIO()
    suite = unittest.defaultTestLoader.loadTestsFromTestCase(case)
    result = unittest.TextTestRunner(stream=report, verbosity=2).run(suite)
    return report.getvalue(), result.testsRun, len(result.failures) + len(result.errors)


def main():
    global SITE, CLI
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--site", required=True)
    parser.add_argument("--cli", required=True)
    parser.add_argument("--jobs", type=int, default=1,
                        help="classes run at once, each in its own Chromium")
    arguments = parser.parse_args()
    SITE, CLI = arguments.site, arguments.cli
    cases = [case for case in vars(sys.modules[__name__]).values()
             if isinstance(case, type) and issubclass(case, unittest.TestCase)
             and unittest.defaultTestLoader.getTestCaseNames(case)]
    # The browser mostly waits on the driver's round trips, so two classes at once take little
    # more than the longer of them; the workers take the classes in order as they come free.
    with multiprocessing.Pool(max(arguments.jobs, 1)) as pool:
        run = failed = 0
        for report, tests, failures in pool.imap_unordered(run_class, cases):
            sys.stderr.write(report)
            run += tests
            failed += failures
    print(f"web: {run - failed} passed, {failed} failed")
    sys.exit(0 if failed == 0 else 1)


if __name__ == "__main__":
    main()
