#!/usr/bin/python3
"""The web page on a phone (390x844 and 844x390, touch, emulated): the screen
fills the room it has without sideways scroll, the on-screen keys are the
PC's, and text committed by the phone's keyboard reaches the form through
the code page mapping. Headless Chromium through Selenium, as
browser_test.py drives it.

Usage: phone_test.py SITE-FOLDER EXPECTATIONS-FOLDER CASE

CASE is "portrait" or "landscape". Exits 77 (a skip) with the reason when
the browser cannot run here.
"""

import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import browser_test as page  # noqa: E402
from browser_test import By  # noqa: E402

LAYOUT = """
const c = document.getElementById('screen').getBoundingClientRect();
const keys = [...document.querySelectorAll('#keys button')].map(b => b.getBoundingClientRect());
return {width: c.width, height: c.height, innerWidth: innerWidth, innerHeight: innerHeight,
        scrollWidth: document.documentElement.scrollWidth,
        clientWidth: document.documentElement.clientWidth,
        keysShown: !document.getElementById('keys').hidden,
        smallestKey: Math.min(...keys.map(k => Math.min(k.width, k.height))),
        keysBeside: keys.every(k => k.left >= c.right - 1)};
"""


def on_phone(driver, width, height):
    driver.execute_cdp_cmd('Emulation.setDeviceMetricsOverride', {
        'width': width, 'height': height, 'deviceScaleFactor': 3, 'mobile': True})
    driver.execute_cdp_cmd('Emulation.setTouchEmulationEnabled',
                           {'enabled': True, 'maxTouchPoints': 5})


def tap(driver, key):
    driver.find_element(By.CSS_SELECTOR, '#keys button[data-key="%s"]' % key).click()


def commit_text(driver, text):
    driver.execute_cdp_cmd('Input.insertText', {'text': text})


def fill_the_artist_form(driver, expected):
    page.wait_for_menu(driver, expected['menu.rgba'])
    driver.find_element(By.ID, 'screen').click()  # brings up the phone's keyboard
    focused = driver.execute_script('return document.activeElement.id')
    assert focused == 'typing', 'tapping the screen focused %r' % focused
    for key in ['ArrowDown', 'ArrowDown', 'Enter']:
        tap(driver, key)
    page.wait_for('the form', lambda: page.canvas_pixels(driver) != expected['menu.rgba'])
    commit_text(driver, 'J\u00f6rg \u00e9')
    tap(driver, 'Enter')
    commit_text(driver, 'ann')
    tap(driver, 'Escape')
    tap(driver, 'Escape')
    link = page.wait_for('the offered rip_app.qel', lambda: driver.find_elements(
        By.CSS_SELECTOR, '#offered a[download="rip_app.qel"]'))[0]
    page.check_equal('the rip_app.qel typed on the phone', page.link_bytes(driver, link),
                     expected['rip_app-phone.qel'])


def portrait(driver, url, expected, downloads):
    on_phone(driver, 390, 844)
    driver.get(url)
    page.wait_for_menu(driver, expected['menu.rgba'])
    layout = driver.execute_script(LAYOUT)
    assert layout['keysShown'], 'no on-screen keys on a touch screen: %r' % layout
    assert layout['smallestKey'] >= 44, 'an on-screen key under 44 px: %r' % layout
    assert layout['width'] >= 0.9 * layout['innerWidth'], 'the screen is narrow: %r' % layout
    assert layout['scrollWidth'] <= layout['clientWidth'], 'the page scrolls sideways: %r' % layout
    fill_the_artist_form(driver, expected)


def landscape(driver, url, expected, downloads):
    on_phone(driver, 844, 390)
    driver.get(url)
    page.wait_for_menu(driver, expected['menu.rgba'])
    layout = driver.execute_script(LAYOUT)
    assert layout['keysShown'] and layout['keysBeside'], 'the keys are not beside it: %r' % layout
    assert layout['smallestKey'] >= 44, 'an on-screen key under 44 px: %r' % layout
    assert layout['height'] >= 0.9 * layout['innerHeight'], 'the screen is low: %r' % layout
    assert layout['scrollWidth'] <= layout['clientWidth'], 'the page scrolls sideways: %r' % layout
    fill_the_artist_form(driver, expected)


CASES = {'portrait': (portrait, None), 'landscape': (landscape, None)}


def main():
    return page.run_case(__doc__, CASES, ['menu.rgba', 'rip_app-phone.qel'])


if __name__ == '__main__':
    sys.exit(main())
