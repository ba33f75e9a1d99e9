#!/usr/bin/python3
"""The web page's settings: settings.json beside index.html sets the
recruiter address (checked as the command line's) and the group's name for
the title; the page's address changes nothing; opened from a file the page
says that it must be served. Headless Chromium through Selenium, as
browser_test.py drives it.

Usage: settings_test.py SITE-FOLDER EXPECTATIONS-FOLDER CASE

CASE is "recruiter", "bad-recruiter" or "from-file". The site is copied to
a scratch folder with the case's settings.json. Exits 77 (a skip) with the
reason when the browser cannot run here.
"""

import atexit
import json
import os
import shutil
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import browser_test as page  # noqa: E402
from browser_test import By, Keys  # noqa: E402

ADDRESS = 'join@vorlaine.test'
SETTINGS = {
    'recruiter': {'recruiter': ADDRESS, 'group': 'vorlaine'},
    'bad-recruiter': {'recruiter': 'a.very.long.address@vorlaine.test'},
    'from-file': {},
}
served = {}


def site_with_settings(site, case):
    folder = tempfile.mkdtemp(prefix='vorlaine-site-')
    atexit.register(shutil.rmtree, folder, True)
    for name in os.listdir(site):
        shutil.copy(os.path.join(site, name), folder)
    with open(os.path.join(folder, 'settings.json'), 'w') as f:
        json.dump(SETTINGS[case], f)
    served['folder'] = folder
    return folder


def notice(driver):
    return driver.execute_script(
        "const n = document.getElementById('notice'); return n && !n.hidden ? n.textContent : ''")


def rip_file_of_typical_run(driver, expected):
    page.wait_for_menu(driver, expected['menu.rgba'])
    page.type_keys(driver, Keys.ARROW_DOWN, Keys.ARROW_DOWN, Keys.ENTER, 'zork', Keys.ENTER,
                   'ann smith', Keys.ESCAPE, Keys.ESCAPE)
    link = page.wait_for('the offered rip_app.qel', lambda: driver.find_elements(
        By.CSS_SELECTOR, '#offered a[download="rip_app.qel"]'))[0]
    return page.link_bytes(driver, link)


def recruiter(driver, url, expected, downloads):
    # A crafted link names another address: the settings' holds.
    driver.get(url + '?recruiter=evil%40example.com#recruiter=evil@example.com')
    rip = rip_file_of_typical_run(driver, expected)
    assert ADDRESS.encode() in rip, 'the form file lacks the address of settings.json: %r' % rip
    assert b'evil' not in rip, 'the address in the link reached the form file'
    assert rip != expected['rip_app.qel'], 'the built-in address was used'
    title = driver.title
    assert title.startswith('vorlaine'), 'the title is %r' % title
    assert notice(driver) == '', 'a notice for good settings: %r' % notice(driver)


def bad_recruiter(driver, url, expected, downloads):
    driver.get(url)
    rip = rip_file_of_typical_run(driver, expected)
    told = notice(driver)
    assert 'settings.json' in told and 'longer than 22' in told, 'the notice is %r' % told
    page.check_equal('the rip_app.qel with the built-in address', rip, expected['rip_app.qel'])


def from_file(driver, url, expected, downloads):
    driver.get('file://' + os.path.join(served['folder'], 'index.html'))
    said = page.wait_for('words on the page', lambda: driver.find_element(By.ID, 'status').text)
    assert 'make serve-web' in said and 'served' in said, 'the page says %r' % said


CASES = {'recruiter': (recruiter, None), 'bad-recruiter': (bad_recruiter, None),
         'from-file': (from_file, None)}


def main():
    return page.run_case(__doc__, CASES, ['menu.rgba', 'rip_app.qel'], site_with_settings)


if __name__ == '__main__':
    sys.exit(main())
