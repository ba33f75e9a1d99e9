#!/usr/bin/python3
"""The web page's end of a run: besides each form file, one zip archive of
all of them with their exact bytes, a mail link to the recruiter, and a
share button where the browser can share files. Headless Chromium through
Selenium, as browser_test.py drives it.

Usage: send_forms_test.py SITE-FOLDER EXPECTATIONS-FOLDER CASE

CASE is "archive". Exits 77 (a skip) with the reason when the browser
cannot run here.
"""

import io
import json
import os
import sys
import zipfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import browser_test as page  # noqa: E402
from browser_test import By, Keys  # noqa: E402

CAN_SHARE_FILES = """
const file = new File([new Uint8Array([1])], 'x.zip', {type: 'application/zip'});
return !!(navigator.canShare && navigator.canShare({files: [file]}));
"""


def archive(driver, url, expected, downloads):
    driver.get(url)
    page.wait_for_menu(driver, expected['menu.rgba'])
    # The rip form filled in and left, then the menu: the saving screen writes it.
    page.type_keys(driver, Keys.ARROW_DOWN, Keys.ARROW_DOWN, Keys.ENTER, 'zork', Keys.ENTER,
                   'ann smith', Keys.ESCAPE, Keys.ESCAPE)
    links = page.wait_for('the offered archive', lambda: driver.find_elements(
        By.CSS_SELECTOR, '#archive a[download="vorlaine-forms.zip"]'))
    assert len(links) == 1, '%d archives offered' % len(links)
    offered = {a.get_attribute('download'): page.link_bytes(driver, a)
               for a in driver.find_elements(By.CSS_SELECTOR, '#offered a')}
    zipped = zipfile.ZipFile(io.BytesIO(page.link_bytes(driver, links[0])))
    assert zipped.testzip() is None, 'a damaged member'
    members = {info.filename: zipped.read(info) for info in zipped.infolist()}
    assert sorted(members) == sorted(offered), 'the archive holds %r, the page offers %r' % (
        sorted(members), sorted(offered))
    for name, data in offered.items():
        page.check_equal('%s in the archive' % name, members[name], data)
    page.check_equal('rip_app.qel in the archive', members['rip_app.qel'], expected['rip_app.qel'])
    assert all(i.compress_type == zipfile.ZIP_STORED for i in zipped.infolist())

    # The mail link names the run's recruiter, the one in the page's settings.
    with open(os.path.join(sys.argv[1], 'settings.json')) as f:
        address = json.load(f)['recruiter']
    href = driver.find_element(By.ID, 'mailto').get_attribute('href')
    assert href == 'mailto:' + address, 'the mail link is %r' % href
    assert address.encode() in members['rip_app.qel'], 'the form names another recruiter'

    shares = driver.find_elements(By.CSS_SELECTOR, '#archive button.share')
    can_share = driver.execute_script(CAN_SHARE_FILES)
    assert len(shares) == (1 if can_share else 0), \
        '%d share buttons where the browser %s share files' % (
            len(shares), 'can' if can_share else 'cannot')


CASES = {'archive': (archive, None)}


def main():
    return page.run_case(__doc__, CASES, ['menu.rgba', 'rip_app.qel'])


if __name__ == '__main__':
    sys.exit(main())
