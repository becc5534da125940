"""Debian's headless Chromium driven by its chromedriver, on the site served from 127.0.0.1.

Shared by the browser tests (tests/web/page_test.py) and the benchmark (bench/web_bench.py).
"""

import json
import pathlib
import shutil
import sys
import tempfile

from selenium import webdriver
from selenium.webdriver.chrome.service import Service
from selenium.webdriver.support.ui import WebDriverWait

ROOT = pathlib.Path(__file__).resolve().parents[2]
sys.path.insert(0, str(ROOT / "web"))
import serve_site  # noqa: E402

CHROMIUM = "/usr/bin/chromium"
CHROMEDRIVER = "/usr/bin/chromedriver"
# The client area is 1005 x 637; the window leaves room for the boxes around it.
WINDOW_SIZE = "1100,900"


class Browser:
    """One Chromium with a fresh profile, and the site's server."""

    def __init__(self, site_dir):
        self.server = serve_site.start(site_dir)
        self.base_url = serve_site.url(self.server)
        self.profile = tempfile.mkdtemp(prefix="odestep-chromium-")
        options = webdriver.ChromeOptions()
        options.binary_location = CHROMIUM
        for flag in ("--headless=new", "--no-sandbox", "--disable-gpu", "--no-first-run",
                     "--disable-background-networking", "--disable-component-update",
                     "--disable-sync", "--disable-dev-shm-usage", "--lang=ja",
                     "--force-device-scale-factor=1", f"--window-size={WINDOW_SIZE}",
                     f"--user-data-dir={self.profile}"):
            options.add_argument(flag)
        # A person would let the page save one file after another.
        options.add_experimental_option(
            "prefs", {"profile.default_content_setting_values.automatic_downloads": 1})
        options.set_capability("goog:loggingPrefs", {"performance": "ALL", "browser": "ALL"})
        self.driver = webdriver.Chrome(service=Service(CHROMEDRIVER), options=options)
        self.driver.set_script_timeout(30)
        # Downloads land in a folder of their own, without asking.
        self.downloads = pathlib.Path(self.profile) / "downloads"
        self.downloads.mkdir()
        self.driver.execute_cdp_cmd("Browser.setDownloadBehavior",
                                    {"behavior": "allow", "downloadPath": str(self.downloads)})

    def open(self):
        """Loads the page afresh and waits until its first usable state."""
        self.driver.get(self.base_url)
        WebDriverWait(self.driver, 20).until(
            lambda d: d.execute_script("return document.documentElement.dataset.state")
            == "ready")

    def allow_clipboard(self):
        """Lets the page read the clipboard back, as a person's answer to the browser would."""
        for name in ("clipboard-read", "clipboard-write"):
            self.driver.execute_cdp_cmd("Browser.setPermission", {
                "permission": {"name": name}, "setting": "granted",
                "origin": self.base_url.rstrip("/")})

    def console_errors(self):
        """The page's console errors since the last call."""
        return [entry["message"] for entry in self.driver.get_log("browser")
                if entry["level"] == "SEVERE"]

    def network_log(self):
        """(method, parameters) of the network events since the last call."""
        events = []
        for entry in self.driver.get_log("performance"):
            message = json.loads(entry["message"])["message"]
            if message["method"].startswith("Network."):
                events.append((message["method"], message["params"]))
        return events

    def requests(self):
        """Every URL the page asked for since the last call."""
        return [params["request"]["url"] for method, params in self.network_log()
                if method == "Network.requestWillBeSent"]

    def transferred_bytes(self):
        """Bytes the site sent over the network since the last call (headers and bodies), per
        URL; what the service worker or the browser's cache answered counts nothing."""
        urls, sizes, kept = {}, {}, set()
        for method, params in self.network_log():
            if method == "Network.requestWillBeSent":
                urls[params["requestId"]] = params["request"]["url"]
            elif method == "Network.responseReceived":
                response = params["response"]
                if response.get("fromServiceWorker") or response.get("fromDiskCache"):
                    kept.add(params["requestId"])
            elif method == "Network.loadingFinished" and params["requestId"] not in kept:
                url = urls.get(params["requestId"], "")
                if url.startswith(self.base_url):
                    sizes[url] = sizes.get(url, 0) + params["encodedDataLength"]
        return sizes

    def close(self):
        self.driver.quit()
        self.server.shutdown()
        shutil.rmtree(self.profile, ignore_errors=True)
