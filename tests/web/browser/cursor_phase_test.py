#!/usr/bin/python3
"""The page's cursor blink after what could put it out of step: a tab
hidden and shown again (its blinker asleep meanwhile), and a run started
again, whose console has a clock of its own; and the blink in a browser
whose workers cannot draw, where the page blinks it itself. Headless
Chromium through Selenium, as browser_test.py drives it.

Usage: cursor_phase_test.py SITE-FOLDER EXPECTATIONS-FOLDER CASE

CASE is "shown-again", "run-again" or "without-worker". Exits 77 (a skip) with the reason when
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
    time.sleep(3)  # the hidden tab's blinker sleeps; a browser may hold back its timers too
    driver.switch_to.window(field_tab)
    page.check_equal('the field tab\'s visibility', driver.execute_script(
        'return [window.visibilitySeen, document.visibilityState]'),
        [['hidden', 'visible'], 'visible'])
    # From the first frame on the tab is shown again.
    cursor_test.check_blink_phase(driver)


# A run's clock this far out of phase with the run's before it, at least,
# so that a blink still by the old clock shows in the samples.
DISTINCT_MS = 40
RUNS = 8  # a run whose clock is in phase with the last one's starts another


def run_again(driver, url, expected, downloads):
    cursor_test.open_field(driver, url, expected)
    last_clock = cursor_test.check_blink_phase(driver, 1000)
    offsets = []
    for _ in range(RUNS):
        # Out of the form and the menu, a key on the saving screen: the run
        # ends, and the next one starts.
        page.type_keys(driver, Keys.ESCAPE, Keys.ESCAPE)
        time.sleep(1)
        page.type_keys(driver, ' ')
        page.wait_for('the end of the run', lambda: driver.execute_script(
            'return document.body.dataset.exitCode') == '0')
        driver.find_element(By.ID, 'run-again').click()
        cursor_test.enter_field(driver, expected)
        clock = cursor_test.check_blink_phase(driver)
        period_ms = 16 * clock[1]
        offset = (clock[0] - last_clock[0]) % period_ms
        if min(offset, period_ms - offset) >= DISTINCT_MS:
            return
        offsets.append(round(offset))
        last_clock = clock
    raise AssertionError('%d runs in a row started in phase with the run before (%r ms apart): '
                         'nothing told a new clock from an old one' % (RUNS, offsets))


def without_worker(driver, url, expected, downloads):
    driver.execute_cdp_cmd('Page.addScriptToEvaluateOnNewDocument', {
        'source': 'delete HTMLCanvasElement.prototype.transferControlToOffscreen;'})
    cursor_test.open_field(driver, url, expected)
    # A canvas handed to a worker has no context on the page.
    assert driver.execute_script("return !!document.getElementById('cursor').getContext('2d')"), \
        'the cursor went to a worker after all'
    cursor_test.check_blink_phase(driver)


def main():
    return page.run_case(__doc__, {'shown-again': (shown_again, None),
                                   'run-again': (run_again, None),
                                   'without-worker': (without_worker, None)},
                         ['menu.rgba', 'field.rgba'])


if __name__ == '__main__':
    sys.exit(main())
