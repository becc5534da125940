#!/usr/bin/python3
"""The browser edition's goals, measured in Debian's headless Chromium from 127.0.0.1:

  - usable (module, fonts and FormCreate done) after navigation: at most 500 ms;
  - a first visit's transfer, compressed, until the service worker keeps the site: at most 300 KB;
  - a repeat visit's transfer (the service worker serves the site): at most 20 KB;
  - "誤差と収束" drawn after a calculation at N = 1000, from Ctrl+E: at most 150 ms (pressed at
    once, while the worker beside the page is still making the analysis, and two seconds later,
    when it has);
  - the longest listing (N = 1000, M = 1) complete, from the click on ButtonGo: at most 400 ms.

    web_bench.py --site build-web/site [--runs 10] [--against OTHER_SITE]

Each run starts a fresh profile (nothing cached) and visits twice. Reports medians with every
figure and the machine's load average; exits 1 when a median misses its goal. With --against
another build's site, the two are measured in turn, run by run, and each figure's medians are
compared: on a shared machine only figures taken side by side compare.
"""

import argparse
import os
import pathlib
import statistics
import sys
import time

from selenium.webdriver.common.action_chains import ActionChains
from selenium.webdriver.common.by import By
from selenium.webdriver.common.keys import Keys
from selenium.webdriver.support.ui import WebDriverWait

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parents[1] / "tests" / "web"))
import browser  # noqa: E402

GOALS = {"load": 500, "first": 300_000, "repeat": 20_000, "analysis": 150, "listing": 400}


def load_ms(driver):
    return driver.execute_script(
        "return performance.getEntriesByName('odestep-ready')[0].startTime")


def type_into(driver, element_id, text):
    ActionChains(driver).click(driver.find_element(By.ID, element_id)) \
        .key_down(Keys.CONTROL).send_keys("a").key_up(Keys.CONTROL).send_keys(text).perform()


def choose_equation(driver, index):
    ActionChains(driver).click(driver.find_element(By.CSS_SELECTOR, ".combo-arrow")).perform()
    ActionChains(driver).click(driver.find_element(By.ID, f"ComboBoxEquationItem{index}")) \
        .perform()


def longest_listing_ms(driver):
    """From the click on ButtonGo to the last row of 1001 in the memo (y' = -y^2, -3 … 5)."""
    choose_equation(driver, 1)
    type_into(driver, "EditN", "1000")
    type_into(driver, "EditM", "1")
    driver.execute_script("""
        window.clickedAt = null;
        document.getElementById('ButtonGo').addEventListener(
            'click', () => { window.clickedAt = performance.now(); }, {capture: true, once: true});
        performance.clearMarks('odestep-listing-done');""")
    ActionChains(driver).click(driver.find_element(By.ID, "ButtonGo")).perform()
    WebDriverWait(driver, 10).until(lambda d: d.execute_script(
        "return performance.getEntriesByName('odestep-listing-done').length === 1"))
    rows = driver.execute_script("return window.odestepMemoText().split('\\n').length - 2")
    if rows != 1001:
        sys.exit(f"web_bench.py: the listing has {rows} rows, not 1001")
    return driver.execute_script(
        "return performance.getEntriesByName('odestep-listing-done')[0].startTime - clickedAt")


def analysis_ms(driver, pause):
    """From Ctrl+E to the analysis drawn and painted, after y' = 2y/x from (1, 1) to 2 at
    N = 1000, whose convergence runs all complete; and of that, the part until the analysis was
    there to draw (waiting for the worker, or making it on the page)."""
    choose_equation(driver, 3)
    type_into(driver, "EditXA", "1")
    type_into(driver, "EditYA", "1")
    type_into(driver, "EditXB", "2")
    type_into(driver, "EditN", "1000")
    type_into(driver, "EditM", "100")
    ActionChains(driver).click(driver.find_element(By.ID, "ButtonGo")).perform()
    time.sleep(pause)
    driver.execute_script("""
        window.pressedAt = null;
        window.paintedAt = null;
        document.addEventListener('keydown', () => { window.pressedAt = performance.now(); },
                                  {capture: true, once: true});
        new PerformanceObserver((list, observer) => {
          if (!list.getEntriesByName('odestep-analysis-done').length) return;
          observer.disconnect();
          requestAnimationFrame(() => setTimeout(() => { window.paintedAt = performance.now(); }));
        }).observe({entryTypes: ['mark']});""")
    ActionChains(driver).key_down(Keys.CONTROL).send_keys("e").key_up(Keys.CONTROL).perform()
    WebDriverWait(driver, 10).until(lambda d: d.execute_script("return window.paintedAt"))
    if driver.execute_script("return document.querySelectorAll('#OrderTable tbody tr').length") \
            != 8:
        sys.exit("web_bench.py: the analysis has no table of eight runs")
    return driver.execute_script("""
        const mark = (name) => performance.getEntriesByName(name).at(-1).startTime;
        return [paintedAt - pressedAt, mark('odestep-analysis-computed') - pressedAt];""")


def report(name, values, unit, goal):
    median = statistics.median(values)
    verdict = "met" if median <= goal else "MISSED"
    shown = ", ".join(f"{value:.0f}" for value in values)
    print(f"{name}: median {median:.0f} {unit}, worst {max(values):.0f} {unit} ({shown}); "
          f"goal {goal} {unit}: {verdict}")
    return median <= goal


def measure(site):
    """One run's figures (a fresh profile: nothing cached), and the requests of both visits."""
    figures = {}
    session = browser.Browser(site)
    try:
        session.open()
        figures["load"] = load_ms(session.driver)
        WebDriverWait(session.driver, 20).until(lambda d: d.execute_script(
            "return !!navigator.serviceWorker.controller"))
        first = session.transferred_bytes()
        figures["first"] = sum(first.values())
        session.open()
        repeat = session.transferred_bytes()
        figures["repeat"] = sum(repeat.values())
        figures["listing"] = longest_listing_ms(session.driver)
        session.open()
        figures["analysis"], figures["until made"] = analysis_ms(session.driver, 0)
        session.open()
        figures["analysis later"] = analysis_ms(session.driver, 2)[0]
    finally:
        session.close()
    visits = [{url.removeprefix(session.base_url) or "index.html": size
               for url, size in visit.items()} for visit in (first, repeat)]
    return figures, visits


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--site", required=True)
    parser.add_argument("--runs", type=int, default=10)
    parser.add_argument("--against", metavar="OTHER_SITE",
                        help="another build measured in turn with it, each figure compared")
    arguments = parser.parse_args()

    runs = {site: [] for site in filter(None, (arguments.site, arguments.against))}
    for _ in range(arguments.runs):
        for site in runs:
            run, visits = measure(site)
            runs[site].append(run)
            if site == arguments.site:
                shown_visits = visits
    figures = {name: [run[name] for run in runs[arguments.site]] for name in runs[arguments.site][0]}

    for name, visit in zip(("first visit", "repeat visit"), shown_visits):
        print(f"{name}: " + ", ".join(f"{url} {size}" for url, size in sorted(visit.items())))
    print("load average (1, 5, 15 min): " + " ".join(f"{value:.2f}" for value in os.getloadavg()))
    met = [report("usable after navigation", figures["load"], "ms", GOALS["load"]),
           report("first visit, transferred", figures["first"], "bytes", GOALS["first"]),
           report("repeat visit, transferred", figures["repeat"], "bytes", GOALS["repeat"]),
           report("analysis drawn at N = 1000", figures["analysis"], "ms", GOALS["analysis"]),
           report("longest listing (N = 1000, M = 1)", figures["listing"], "ms",
                  GOALS["listing"])]
    print(f"  of the analysis, until it was there to draw: median "
          f"{statistics.median(figures['until made']):.0f} ms")
    report("analysis opened 2 s after the calculation (made ahead)", figures["analysis later"],
           "ms", GOALS["analysis"])
    if arguments.against:
        print(f"against {arguments.against}, measured in turn (median here / there):")
        for name, values in figures.items():
            there = statistics.median(run[name] for run in runs[arguments.against])
            here = statistics.median(values)
            ratio = f"{here / there:.2f}" if there else "-"
            print(f"  {name}: {here:.0f} / {there:.0f} = {ratio}")
    sys.exit(0 if all(met) else 1)


if __name__ == "__main__":
    main()
