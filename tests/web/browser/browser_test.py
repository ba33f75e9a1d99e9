#!/usr/bin/python3
"""The web page in headless Chromium, driven through Selenium.

Usage: browser_test.py SITE-FOLDER EXPECTATIONS-FOLDER CASE

SITE-FOLDER holds the built page (index.html, the script, the module);
EXPECTATIONS-FOLDER what web_expectations wrote (the menu picture and the
form files of headless runs). CASE is "typical-run" or "closed-mid-form".
The page is served from 127.0.0.1 only. Exits 77 (a skip) with the reason
when the browser cannot run here.
"""

import base64
import functools
import http.server
import os
import shutil
import sys
import tempfile
import threading
import time

SKIP = 77
WIDTH, HEIGHT = 720, 400


def skip(reason):
    print('SKIPPED: ' + reason)
    sys.exit(SKIP)


try:
    from selenium import webdriver
    from selenium.common.exceptions import WebDriverException
    from selenium.webdriver.chrome.service import Service
    from selenium.webdriver.common.action_chains import ActionChains
    from selenium.webdriver.common.by import By
    from selenium.webdriver.common.keys import Keys
except ImportError as e:
    skip('python3-selenium is missing (make test installs it): %s' % e)


class QuietHandler(http.server.SimpleHTTPRequestHandler):
    def log_message(self, *args):
        pass


def serve(folder):
    handler = functools.partial(QuietHandler, directory=folder)
    server = http.server.ThreadingHTTPServer(('127.0.0.1', 0), handler)
    threading.Thread(target=server.serve_forever, daemon=True).start()
    return server


def start_browser(profile, downloads, prefs=None):
    options = webdriver.ChromeOptions()
    options.binary_location = shutil.which('chromium') or '/usr/bin/chromium'
    for flag in ['--headless', '--disable-gpu', '--no-first-run',
                 '--disable-background-networking', '--disable-component-update',
                 '--disable-sync', '--user-data-dir=' + profile,
                 '--window-size=1600,1200']:
        options.add_argument(flag)
    if os.geteuid() == 0:
        options.add_argument('--no-sandbox')  # Chromium's sandbox refuses root
    options.add_experimental_option('prefs', dict({'download.default_directory': downloads,
                                                   'download.prompt_for_download': False},
                                                  **(prefs or {})))
    driver_path = shutil.which('chromedriver') or '/usr/bin/chromedriver'
    try:
        driver = webdriver.Chrome(service=Service(driver_path), options=options)
    except WebDriverException as e:
        skip('headless Chromium does not start here: %s' % e.msg)
    driver.execute_cdp_cmd('Page.setDownloadBehavior',
                           {'behavior': 'allow', 'downloadPath': downloads})
    return driver


def wait_for(what, condition, seconds=60):
    """Polls `condition` until it gives something true; fails after `seconds`
    (generous: the machine may be busy)."""
    end = time.monotonic() + seconds
    while True:
        result = condition()
        if result:
            return result
        if time.monotonic() > end:
            raise AssertionError('timed out waiting for ' + what)
        time.sleep(0.1)


CANVAS_PIXELS = """
const canvas = document.getElementById('screen');
const data = canvas.getContext('2d').getImageData(0, 0, canvas.width, canvas.height).data;
let text = '';
for (let i = 0; i < data.length; i += 0x8000) {
  text += String.fromCharCode.apply(null, data.subarray(i, i + 0x8000));
}
return [canvas.width, canvas.height, btoa(text)];
"""

LINK_BYTES = """
const done = arguments[arguments.length - 1];
fetch(arguments[0].href).then(r => r.arrayBuffer()).then(buffer => {
  const bytes = new Uint8Array(buffer);
  let text = '';
  for (let i = 0; i < bytes.length; ++i) text += String.fromCharCode(bytes[i]);
  done(btoa(text));
}, e => done('failed: ' + e));
"""


def canvas_pixels(driver):
    width, height, data = driver.execute_script(CANVAS_PIXELS)
    assert (width, height) == (WIDTH, HEIGHT), 'the canvas is %dx%d' % (width, height)
    return base64.b64decode(data)


def differing_pixels(a, b):
    return sum(1 for i in range(0, len(a), 4) if a[i:i + 4] != b[i:i + 4])


def wait_for_menu(driver, menu):
    """The menu is up once the canvas holds exactly the renderer's picture of
    it; a mismatch that lasts names how many pixels differ."""
    last = [None]

    def shows_menu():
        pixels = canvas_pixels(driver)
        last[0] = pixels
        return pixels == menu
    try:
        wait_for('the menu', shows_menu)
    except AssertionError:
        raise AssertionError('the canvas never showed the menu: %d of %d pixels differ' %
                             (differing_pixels(last[0], menu), WIDTH * HEIGHT))


def link_bytes(driver, link):
    driver.set_script_timeout(30)
    data = driver.execute_async_script(LINK_BYTES, link)
    assert not data.startswith('failed'), data
    return base64.b64decode(data)


def type_keys(driver, *keys):
    actions = ActionChains(driver)
    for k in keys:
        actions.send_keys(k)
    actions.perform()


def check_equal(what, got, expected):
    if got != expected:
        raise AssertionError('%s differs from the headless run\'s:\n got      %r\n expected %r' %
                             (what, got, expected))


def typical_run(driver, url, expected, downloads):
    driver.get(url)
    wait_for_menu(driver, expected['menu.rgba'])
    first_frame = driver.execute_script('return window.vorlaineFirstFrameMs')
    print('first frame %.1f ms after the page started loading' % first_frame)

    # The canvas is scaled by a whole factor of screen pixels, crisp, on black.
    style = driver.execute_script("""
        const c = document.getElementById('screen'), s = getComputedStyle(c);
        const r = c.getBoundingClientRect(), ratio = window.devicePixelRatio;
        return [Math.round(r.width * ratio), Math.round(r.height * ratio), s.imageRendering,
                getComputedStyle(document.body).backgroundColor];""")
    assert style[0] % WIDTH == 0 and style[0] >= 2 * WIDTH, style  # 2x fits in 1600x1200
    assert style[1] * WIDTH == style[0] * HEIGHT, style
    assert style[2] in ('pixelated', 'crisp-edges'), style
    assert style[3] == 'rgb(0, 0, 0)', style

    # Open the rip form, a handle and a name, leave the form, leave.
    type_keys(driver, Keys.ARROW_DOWN, Keys.ARROW_DOWN, Keys.ENTER, 'zork', Keys.ENTER,
              'ann smith', Keys.ESCAPE, Keys.ESCAPE)
    link = wait_for('the offered rip_app.qel', lambda: driver.find_elements(
        By.CSS_SELECTOR, '#offered a[download="rip_app.qel"]'))[0]
    check_equal('the offered rip_app.qel', link_bytes(driver, link), expected['rip_app.qel'])

    # A real download, under its own name.
    link.click()
    saved = os.path.join(downloads, 'rip_app.qel')
    wait_for('the download', lambda: os.path.exists(saved) and not any(
        n.endswith('.crdownload') for n in os.listdir(downloads)))
    with open(saved, 'rb') as f:
        check_equal('the downloaded rip_app.qel', f.read(), expected['rip_app.qel'])

    # A key ends the run; the link stays, and the program can run again.
    type_keys(driver, ' ')
    wait_for('the end of the run', lambda: driver.execute_script(
        'return document.body.dataset.exitCode') == '0')
    assert driver.find_elements(By.CSS_SELECTOR, '#offered a[download="rip_app.qel"]'), \
        'the link went with the run'
    driver.find_element(By.ID, 'run-again').click()
    wait_for_menu(driver, expected['menu.rgba'])
    assert driver.find_elements(By.CSS_SELECTOR, '#offered a[download="rip_app.qel"]'), \
        'the link went when the program ran again'
    kept = driver.find_elements(By.CSS_SELECTOR, '#kept a')
    assert not kept, 'a finished run left a session to offer: %r' % [a.text for a in kept]


KEPT_NAME = """
const prefix = 'vorlaine-appgen.session.';
for (let i = 0; i < localStorage.length; ++i) {
  const key = localStorage.key(i);
  if (!key.startsWith(prefix)) continue;
  for (const f of JSON.parse(localStorage.getItem(key)).files) {
    if (atob(f.bytes).includes(arguments[0])) return true;
  }
}
return false;
"""


PASTE = """
const data = new DataTransfer();
data.setData('text/plain', arguments[0]);
document.dispatchEvent(new ClipboardEvent('paste', {clipboardData: data}));
"""


def reopen_in_new_tab(driver, url, expected):
    """The tab goes; a new one loads the page and shows the menu."""
    old = driver.current_window_handle
    driver.switch_to.new_window('tab')
    new = driver.current_window_handle
    driver.switch_to.window(old)
    driver.close()
    driver.switch_to.window(new)
    driver.get(url)
    wait_for_menu(driver, expected['menu.rgba'])


def closed_mid_form(driver, url, expected, downloads):
    driver.get(url)
    wait_for_menu(driver, expected['menu.rgba'])
    assert not driver.find_elements(By.CSS_SELECTOR, '#kept a'), 'a fresh browser offered forms'
    type_keys(driver, Keys.ARROW_DOWN, Keys.ARROW_DOWN, Keys.ENTER, 'zork', Keys.ENTER, 'ann')
    # The rest of the name comes as a paste.
    driver.execute_script(PASTE, ' sm')
    # Only a point to close at: the page has taken in the last key typed.
    wait_for('the page to keep the name', lambda: driver.execute_script(KEPT_NAME, 'ann sm'))

    reopen_in_new_tab(driver, url, expected)
    links = driver.find_elements(By.CSS_SELECTOR, '#kept a[download="rip_app.qel"]')
    assert len(links) == 1, 'the next load offers %d rip_app.qel' % len(links)
    check_equal('the kept rip_app.qel', link_bytes(driver, links[0]),
                expected['rip_app-partial.qel'])

    # Forgotten, it is offered no more.
    driver.find_element(By.CSS_SELECTOR, '#kept .session button').click()
    driver.get(url)
    wait_for_menu(driver, expected['menu.rgba'])
    assert not driver.find_elements(By.CSS_SELECTOR, '#kept a'), 'a forgotten session came back'


def run_case(doc, cases, names, serve_from=None):
    """The main of a browser test: argv is SITE-FOLDER EXPECTATIONS-FOLDER
    CASE; `cases` maps each case to (its function, Chromium prefs or None),
    the function taking (driver, url, expected, downloads); `names` are the
    expectations it reads. `serve_from`, given the site folder and the
    case, names the folder to serve instead."""
    if len(sys.argv) != 4 or sys.argv[3] not in cases:
        print(doc)
        return 64
    site, expectations, case = sys.argv[1:]
    if not os.path.exists(os.path.join(site, 'index.html')):
        skip('no web page in %s: `make test` builds it with `make web` first' % site)
    expected = {}
    for name in names:
        with open(os.path.join(expectations, name), 'rb') as f:
            expected[name] = f.read()
    run, prefs = cases[case]

    server = serve(serve_from(site, case) if serve_from else site)
    profile = tempfile.mkdtemp(prefix='vorlaine-chromium-')
    downloads = tempfile.mkdtemp(prefix='vorlaine-downloads-')
    driver = None
    try:
        driver = start_browser(profile, downloads, prefs)
        run(driver, 'http://127.0.0.1:%d/index.html' % server.server_address[1], expected, downloads)
        errors = [e for e in driver.get_log('browser')
                  if e['level'] == 'SEVERE' and 'favicon.ico' not in e['message']]
        assert not errors, 'the page reported errors: %r' % errors
    finally:
        if driver is not None:
            driver.quit()
        server.shutdown()
        shutil.rmtree(profile, ignore_errors=True)
        shutil.rmtree(downloads, ignore_errors=True)
    print('passed: ' + case)
    return 0


def main():
    return run_case(__doc__, {'typical-run': (typical_run, None),
                              'closed-mid-form': (closed_mid_form, None)},
                    ['menu.rgba', 'rip_app.qel', 'rip_app-partial.qel'])


if __name__ == '__main__':
    sys.exit(main())
