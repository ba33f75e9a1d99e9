#!/usr/bin/python3
"""The web page for a screen reader: the accessibility tree holds the
screen in form semantics (the current field's label and typed value), the
live region says where the light bar is as it moves, and the canvas itself
is hidden from it. Headless Chromium through Selenium, as browser_test.py
drives it.

Usage: screen_reader_test.py SITE-FOLDER EXPECTATIONS-FOLDER CASE

CASE is "mirror". Exits 77 (a skip) with the reason when the browser cannot
run here.
"""

import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import browser_test as page  # noqa: E402
from browser_test import By, Keys  # noqa: E402


def ax_nodes(driver):
    """(role, name, value) of every node the browser gives assistive
    technology."""
    nodes = driver.execute_cdp_cmd('Accessibility.getFullAXTree', {})['nodes']

    def text(node, key):
        return str(node.get(key, {}).get('value', ''))
    return [(text(n, 'role'), text(n, 'name'), text(n, 'value'))
            for n in nodes if not n.get('ignored')]


def live(driver):
    return driver.find_element(By.ID, 'live').get_attribute('textContent')


def mirror(driver, url, expected, downloads):
    driver.get(url)
    page.wait_for_menu(driver, expected['menu.rgba'])
    assert driver.find_element(By.ID, 'screen').get_attribute('aria-hidden') == 'true'
    assert driver.find_element(By.ID, 'live').get_attribute('aria-live') == 'polite'
    page.wait_for('the light bar on the first entry', lambda: live(driver).startswith('ans'))
    buttons = [n for n in ax_nodes(driver) if n[0] == 'button']
    names = [n[1].split(',')[0] for n in buttons]
    for entry in ['ans', 'asc', 'rip', 'vga', 'lit', 'bbs', 'ftp']:
        assert entry in names, 'no button for %s in %r' % (entry, names)

    # The light bar moves: the live region follows it, entry by entry.
    for entry in ['asc', 'rip']:
        page.type_keys(driver, Keys.ARROW_DOWN)
        page.wait_for('the live region to say %s' % entry, lambda: live(driver).startswith(entry))

    page.type_keys(driver, Keys.ENTER, 'zork')
    page.wait_for('the handle field in the tree', lambda: [
        n for n in ax_nodes(driver) if n[0] == 'textbox' and n[1] == 'handle' and n[2] == 'zork'])
    page.wait_for('the live region to say the field', lambda: live(driver) == 'handle: zork')
    page.type_keys(driver, Keys.ENTER)
    page.wait_for('the next field said', lambda: live(driver) == 'real name: empty')
    # One announcement at a time, never the screen over again.
    assert len(live(driver)) < 80, 'the live region holds %r' % live(driver)


CASES = {'mirror': (mirror, None)}


def main():
    return page.run_case(__doc__, CASES, ['menu.rgba'])


if __name__ == '__main__':
    sys.exit(main())
