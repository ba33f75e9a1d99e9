#!/usr/bin/python3
"""The page's cursor blink after what could put it out of step: a tab
hidden and shown again (its timers held back meanwhile), and a run started
again, whose console has a clock of its own. Headless Chromium through
Selenium, as browser_test.py drives it.

Usage: cursor_phase_test.py SITE-FOLDER EXPECTATIONS-FOLDER CASE

CASE is "shown-again" or "run-again". Exits 77 (a skip) with the reason when
the browser cannot run here.
"""

import os
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import browser_test as page  # noqa: E402
import cursor_test  # noqa: E402
from browser_test import By, Keys  # noqa: E402

WATCH_VISIBILITY = """
window.visibilitySeen = [];
document.addEventListener('visibilitychange',
                          () => window.visibilitySeen.push(document.visibilityState));
"""


def shown_again(driver, url, expected, downloads):
    cursor_test.open_field(driver, url, expected)
    driver.execute_script(WATCH_VISIBILITY)
    field_tab = driver.current_window_handle
    driver.switch_to.new_window('tab')
    time.sleep(3)  # long enough for a hidden tab's timers to be held back
    driver.switch_to.window(field_tab)
    page.check_equal('the field tab\'s visibility', driver.execute_script(
        'return [window.visibilitySeen, document.visibilityState]'),
        [['hidden', 'visible'], 'visible'])
    # From the first frame on the tab is shown again.
    cursor_test.check_blink_phase(driver)


def run_again(driver, url, expected, downloads):
    cursor_test.open_field(driver, url, expected)
    first_clock = cursor_test.check_blink_phase(driver, 1000)
    # Out of the form and the menu, a key on the saving screen: the run ends.
    page.type_keys(driver, Keys.ESCAPE, Keys.ESCAPE)
    time.sleep(1)
    page.type_keys(driver, ' ')
    page.wait_for('the end of the run', lambda: driver.execute_script(
        'return document.body.dataset.exitCode') == '0')
    driver.find_element(By.ID, 'run-again').click()
    cursor_test.enter_field(driver, expected)
    clock = cursor_test.check_blink_phase(driver)
    assert clock != first_clock, 'the run started again blinks by the first run\'s clock'


def main():
    return page.run_case(__doc__, {'shown-again': (shown_again, None),
                                   'run-again': (run_again, None)},
                         ['menu.rgba', 'field.rgba'])


if __name__ == '__main__':
    sys.exit(main())
