#!/usr/bin/python3
"""The web page under what breaks pages: a huge paste, site storage the
browser refuses, and kept sessions that hold junk. Headless Chromium through
Selenium, as browser_test.py drives it.

Usage: page_faults_test.py SITE-FOLDER EXPECTATIONS-FOLDER CASE

CASE is "huge-paste", "storage-blocked" or "junk-kept-sessions". Exits 77
(a skip) with the reason when the browser cannot run here.
"""

import base64
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import browser_test as page  # noqa: E402
from browser_test import By, Keys  # noqa: E402

PREFIX = 'vorlaine-appgen.session.'

# A paste built in the page itself (no mebibyte over the driver's wire): a
# handle far past its field, then a line end and the name.
HUGE_PASTE = """
const data = new DataTransfer();
data.setData('text/plain', 'm'.repeat(arguments[0]) + '\\r' + 'ann sm');
document.dispatchEvent(new ClipboardEvent('paste', {clipboardData: data}));
"""

STOPPED = "return document.getElementById('status').textContent"


def notice(driver):
    return driver.execute_script(
        "const n = document.getElementById('notice'); return n && !n.hidden ? n.textContent : ''")


def offered_rip(driver):
    return page.wait_for('the offered rip_app.qel', lambda: driver.find_elements(
        By.CSS_SELECTOR, '#offered a[download="rip_app.qel"]'))[0]


def huge_paste(driver, url, expected, downloads):
    driver.get(url)
    page.wait_for_menu(driver, expected['menu.rgba'])
    page.type_keys(driver, Keys.ARROW_DOWN, Keys.ARROW_DOWN, Keys.ENTER)
    driver.execute_script(HUGE_PASTE, 1 << 20)

    def name_kept():
        stopped = driver.execute_script(STOPPED)
        assert 'stopped' not in stopped, 'the paste ended the run: %s' % stopped
        return driver.execute_script(page.KEPT_NAME, 'ann sm')
    page.wait_for('the paste to reach the name field', name_kept, seconds=180)
    page.type_keys(driver, Keys.ESCAPE, Keys.ESCAPE)
    page.check_equal('the rip_app.qel of the paste', page.link_bytes(driver, offered_rip(driver)),
                     expected['rip_app-long-handle.qel'])


def storage_blocked(driver, url, expected, downloads):
    driver.get(url)
    # Site data blocked: the page must still run, and say it keeps nothing.
    page.wait_for_menu(driver, expected['menu.rgba'])
    refused = driver.execute_script(
        'try { window.localStorage.length; return false; } catch (e) { return true; }')
    if not refused:
        raise AssertionError('this Chromium let the page use storage with site data blocked')
    assert 'keep' in notice(driver), 'no notice of the refused storage: %r' % notice(driver)
    page.type_keys(driver, Keys.ARROW_DOWN, Keys.ARROW_DOWN, Keys.ENTER, 'zork', Keys.ENTER,
                   'ann smith', Keys.ESCAPE, Keys.ESCAPE)
    page.check_equal('the offered rip_app.qel', page.link_bytes(driver, offered_rip(driver)),
                     expected['rip_app.qel'])
    page.type_keys(driver, ' ')
    page.wait_for('the end of the run', lambda: driver.execute_script(
        'return document.body.dataset.exitCode') == '0')


SEED = """
const entries = arguments[0];
localStorage.clear();
for (const [key, value] of entries) localStorage.setItem(key, value);
"""

STORED_KEYS = """
const keys = [];
for (let i = 0; i < localStorage.length; ++i) keys.push(localStorage.key(i));
return keys.sort();
"""


def junk_kept_sessions(driver, url, expected, downloads):
    driver.get(url)
    page.wait_for_menu(driver, expected['menu.rgba'])
    good = PREFIX + '5'
    partial = base64.b64encode(expected['rip_app-partial.qel']).decode()
    driver.execute_script(SEED, [
        [PREFIX + '1', 'null'],
        [PREFIX + '2', '{"changed": 1, "files": 5}'],
        [PREFIX + '3', '{"changed": 1, "files": [{"name": "a.qel", "bytes": "!!not base64"}]}'],
        [PREFIX + '4', 'not json {'],
        [PREFIX + '6', '{"changed": 1, "files": [null]}'],
        [good, '{"changed": %d, "files": [{"name": "rip_app.qel", "bytes": "%s"}]}' %
         (driver.execute_script('return Date.now()'), partial)],
    ])
    driver.get(url)
    page.wait_for_menu(driver, expected['menu.rgba'])
    assert 'could not be read' in notice(driver), 'no notice of the junk: %r' % notice(driver)
    links = driver.find_elements(By.CSS_SELECTOR, '#kept a[download="rip_app.qel"]')
    assert len(links) == 1, 'the good session is offered %d times' % len(links)
    page.check_equal('the kept rip_app.qel', page.link_bytes(driver, links[0]),
                     expected['rip_app-partial.qel'])
    # The junk is set aside for good; the next visit is quiet.
    stored = [k for k in driver.execute_script(STORED_KEYS) if k.startswith(PREFIX)]
    assert stored == [good], 'still kept: %r' % stored
    driver.get(url)
    page.wait_for_menu(driver, expected['menu.rgba'])
    assert notice(driver) == '', 'a notice with nothing wrong: %r' % notice(driver)


CASES = {'huge-paste': (huge_paste, None),
         'storage-blocked': (storage_blocked, {'profile.default_content_setting_values.cookies': 2}),
         'junk-kept-sessions': (junk_kept_sessions, None)}


def main():
    return page.run_case(__doc__, CASES, ['menu.rgba', 'rip_app.qel', 'rip_app-partial.qel', 'rip_app-long-handle.qel'])


if __name__ == '__main__':
    sys.exit(main())
