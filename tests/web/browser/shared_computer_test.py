#!/usr/bin/python3
"""The web page on a shared computer: what it keeps in the browser never
holds a password, goes after a day, and "clear everything" empties it.
Headless Chromium through Selenium, as browser_test.py drives it.

Usage: shared_computer_test.py SITE-FOLDER EXPECTATIONS-FOLDER CASE

CASE is "board-password" or "expiry-and-clear". Exits 77 (a skip) with the
reason when the browser cannot run here.
"""

import base64
import os
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import browser_test as page  # noqa: E402
from browser_test import By, Keys  # noqa: E402

PREFIX = 'vorlaine-appgen.session.'
PASSWORD = 'hunter2secret'

# Everything the browser keeps for the page, as text: both web storages
# (kept forms decoded from base64 too), the cookies, the IndexedDB databases
# and the Cache Storage's responses.
EVERYTHING_KEPT = """
const done = arguments[arguments.length - 1];
(async () => {
  const parts = [document.cookie];
  for (const storage of [localStorage, sessionStorage]) {
    for (let i = 0; i < storage.length; ++i) {
      const value = storage.getItem(storage.key(i));
      parts.push(storage.key(i), value);
      try {
        for (const f of JSON.parse(value).files) parts.push(atob(f.bytes));
      } catch (e) {}
    }
  }
  if (indexedDB.databases) {
    for (const db of await indexedDB.databases()) parts.push('indexeddb:' + db.name);
  }
  for (const name of await caches.keys()) {
    const cache = await caches.open(name);
    for (const request of await cache.keys()) {
      parts.push(request.url, await (await cache.match(request)).text());
    }
  }
  return parts.join('\\n');
})().then(done, (e) => done('failed: ' + e));
"""

SESSIONS = """
const sessions = [];
for (let i = 0; i < localStorage.length; ++i) {
  const key = localStorage.key(i);
  if (key.startsWith(arguments[0])) sessions.push([key, JSON.parse(localStorage.getItem(key))]);
}
return sessions;
"""


def everything_kept(driver):
    driver.set_script_timeout(30)
    text = driver.execute_async_script(EVERYTHING_KEPT)
    assert not text.startswith('failed'), text
    return text


def check_no_password(driver, when):
    kept = everything_kept(driver)
    assert PASSWORD not in kept and PASSWORD[:6] not in kept, \
        'the browser keeps the password %s' % when
    if 'indexeddb:' in kept:
        raise AssertionError('the page opened an IndexedDB database %s' % when)


def board_password(driver, url, expected, downloads):
    driver.get(url)
    page.wait_for_menu(driver, expected['menu.rgba'])
    page.type_keys(driver, *([Keys.ARROW_DOWN] * 5), Keys.ENTER, 'ann', Keys.ENTER,
                   'ann@example.org', Keys.ENTER, 'the board', Keys.ENTER)
    time.sleep(0.3)
    check_no_password(driver, 'before it is typed')
    for i, c in enumerate(PASSWORD):
        page.type_keys(driver, c)
        time.sleep(0.15)  # the page keeps within a frame of taking the key
        check_no_password(driver, 'after %d of its characters' % (i + 1))
    page.type_keys(driver, Keys.ENTER, 'nights', Keys.ESCAPE)

    # At the menu the board form is marked: the page says so by name.
    def withheld():
        return [s for _, s in driver.execute_script(SESSIONS, PREFIX)
                if 'bbs_app.qel' in s.get('withheld', [])]
    page.wait_for('the board form kept by name only', withheld)
    check_no_password(driver, 'with the form left')

    # The tab goes; the next visit says the form must be filled again.
    page.reopen_in_new_tab(driver, url, expected)
    told = ' '.join(e.text for e in driver.find_elements(By.CSS_SELECTOR, '#kept .withheld'))
    assert 'bbs_app.qel' in told and 'password' in told and 'again' in told, \
        'the next visit says: %r' % told
    assert not driver.find_elements(By.CSS_SELECTOR, '#kept a[download="bbs_app.qel"]'), \
        'the board form is offered'
    check_no_password(driver, 'on the next visit')


SEED = """
localStorage.clear();
for (const [key, value] of arguments[0]) localStorage.setItem(key, value);
"""


def expiry_and_clear(driver, url, expected, downloads):
    driver.get(url)
    page.wait_for_menu(driver, expected['menu.rgba'])
    keeping = driver.find_element(By.ID, 'keeping').text
    assert 'day' in keeping and 'storage' in keeping, 'what is kept is not said: %r' % keeping
    now_ms = driver.execute_script('return Date.now()')
    partial = base64.b64encode(expected['rip_app-partial.qel']).decode()

    def session(age_hours):
        return ('{"changed": %d, "files": [{"name": "rip_app.qel", "bytes": "%s"}]}' %
                (now_ms - age_hours * 3600 * 1000, partial))
    driver.execute_script(SEED, [[PREFIX + '1', session(25)], [PREFIX + '2', session(1)]])
    driver.get(url)
    page.wait_for_menu(driver, expected['menu.rgba'])
    offered = [e.get_attribute('data-session')
               for e in driver.find_elements(By.CSS_SELECTOR, '#kept .session')]
    assert offered == [PREFIX + '2'], 'offered after a day: %r' % offered
    kept = [key for key, _ in driver.execute_script(SESSIONS, PREFIX)]
    assert kept == [PREFIX + '2'], 'a day-old session is still kept: %r' % kept

    # Type into a form so that the running session is kept too, then clear.
    page.type_keys(driver, Keys.ARROW_DOWN, Keys.ARROW_DOWN, Keys.ENTER, 'zork', Keys.ENTER)
    page.wait_for('the running session kept', lambda: len(driver.execute_script(
        SESSIONS, PREFIX)) == 2)
    driver.find_element(By.ID, 'clear-kept').click()
    page.wait_for('nothing kept', lambda: driver.execute_script(SESSIONS, PREFIX) == [])
    assert not driver.find_elements(By.CSS_SELECTOR, '#kept .session'), 'still offered'
    assert 'zork' not in everything_kept(driver), 'the handle is still kept'


CASES = {'board-password': (board_password, None),
         'expiry-and-clear': (expiry_and_clear, None)}


def main():
    return page.run_case(__doc__, CASES, ['menu.rgba', 'rip_app-partial.qel'])


if __name__ == '__main__':
    sys.exit(main())
