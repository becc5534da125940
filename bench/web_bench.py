#!/usr/bin/python3
"""The browser edition's three goals, measured in Debian's headless Chromium from 127.0.0.1:

  - page load to the first usable state (module, fonts and FormCreate done): at most 1 s;
  - the longest listing (N = 1000, M = 1) complete, from the click on ButtonGo: at most 1 s;
  - everything the site transfers, fonts included: at most 2 MB.

    web_bench.py --site build-web/site [--runs 5]

Every load uses a fresh profile's empty cache (the server forbids caching). Exits 1 when a goal
is missed.
"""

import argparse
import pathlib
import statistics
import sys

from selenium.webdriver.common.action_chains import ActionChains
from selenium.webdriver.common.by import By
from selenium.webdriver.common.keys import Keys
from selenium.webdriver.support.ui import WebDriverWait

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parents[1] / "tests" / "web"))
import browser  # noqa: E402

LOAD_GOAL_MS = 1000
LISTING_GOAL_MS = 1000
TRANSFER_GOAL_BYTES = 2_000_000


def load_ms(driver):
    return driver.execute_script(
        "return performance.getEntriesByName('odestep-ready')[0].startTime")


def longest_listing_ms(driver):
    """From the click on ButtonGo to the last row of 1001 in the memo (y' = -y^2, -3 … 5)."""
    def type_into(element_id, text):
        ActionChains(driver).click(driver.find_element(By.ID, element_id)) \
            .key_down(Keys.CONTROL).send_keys("a").key_up(Keys.CONTROL).send_keys(text).perform()

    ActionChains(driver).click(driver.find_element(By.CSS_SELECTOR, ".combo-arrow")).perform()
    ActionChains(driver).click(driver.find_element(By.ID, "ComboBoxEquationItem1")).perform()
    type_into("EditN", "1000")
    type_into("EditM", "1")
    driver.execute_script("""
        window.clickedAt = null;
        document.getElementById('ButtonGo').addEventListener(
            'click', () => { window.clickedAt = performance.now(); }, {capture: true, once: true});
        performance.clearMarks('odestep-listing-done');""")
    ActionChains(driver).click(driver.find_element(By.ID, "ButtonGo")).perform()
    WebDriverWait(driver, 10).until(lambda d: d.execute_script(
        "return performance.getEntriesByName('odestep-listing-done').length === 1"))
    rows = driver.execute_script(
        "return window.odestepMemoText().split('\\n').length - 2")
    if rows != 1001:
        sys.exit(f"web_bench.py: the listing has {rows} rows, not 1001")
    return driver.execute_script(
        "return performance.getEntriesByName('odestep-listing-done')[0].startTime - clickedAt")


def report(name, values, unit, goal):
    worst = max(values)
    verdict = "met" if worst <= goal else "MISSED"
    shown = ", ".join(f"{value:.0f}" for value in values)
    print(f"{name}: median {statistics.median(values):.0f} {unit}, worst {worst:.0f} {unit} "
          f"({shown}); goal {goal} {unit}: {verdict}")
    return worst <= goal


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--site", required=True)
    parser.add_argument("--runs", type=int, default=5)
    arguments = parser.parse_args()

    loads, listings, transfers = [], [], []
    for _ in range(arguments.runs):
        session = browser.Browser(arguments.site)  # a fresh profile: nothing cached
        try:
            session.open()
            loads.append(load_ms(session.driver))
            sizes = session.transferred_bytes()
            transfers.append(sum(sizes.values()))
            listings.append(longest_listing_ms(session.driver))
        finally:
            session.close()

    print("files: " + ", ".join(f"{url.removeprefix(session.base_url) or 'index.html'} {size}"
                                for url, size in sorted(sizes.items())))
    met = [report("page load to first usable state", loads, "ms", LOAD_GOAL_MS),
           report("longest listing (N = 1000, M = 1)", listings, "ms", LISTING_GOAL_MS),
           report("transfer with fonts", transfers, "bytes", TRANSFER_GOAL_BYTES)]
    sys.exit(0 if all(met) else 1)


if __name__ == "__main__":
    main()
