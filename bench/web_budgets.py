#!/usr/bin/python3
"""The web page's budgets, measured in headless Chromium on this machine.

Usage: web_budgets.py SITE-FOLDER

Prints one table: the size of the module and script, the first frame after
the page starts loading (served from 127.0.0.1, cache off), what the tab
costs while the program waits for a key (the program's wake-ups, and the CPU
time of every Chromium process), and how far apart the closing credit's
phases reach the canvas. In a field the page blinks the cursor itself: a
worker toggles a one-pixel canvas over the screen at each edge of the
console's blink, so nothing else runs between edges. Two pages with nothing
else on them give the floor: a blank one, and one whose only content is such
a canvas toggled the same way at the same rate. Measures only; a missed
budget shows as "missed".
"""

import functools
import gzip
import http.server
import os
import shutil
import statistics
import sys
import tempfile
import threading
import time

from selenium import webdriver
from selenium.webdriver.chrome.service import Service
from selenium.webdriver.common.action_chains import ActionChains
from selenium.webdriver.common.keys import Keys

LOADS = 7
IDLE_SECONDS = 10


class QuietHandler(http.server.SimpleHTTPRequestHandler):
    def log_message(self, *args):
        pass


def descendants(pid):
    children = {}
    for entry in os.listdir('/proc'):
        if not entry.isdigit():
            continue
        try:
            with open('/proc/%s/stat' % entry) as f:
                fields = f.read().rsplit(')', 1)[1].split()
        except OSError:
            continue
        children.setdefault(int(fields[1]), []).append(int(entry))
    found, todo = [], [pid]
    while todo:
        p = todo.pop()
        for c in children.get(p, []):
            found.append(c)
            todo.append(c)
    return found


def cpu_ms(pids):
    total = 0
    for p in pids:
        try:
            with open('/proc/%d/stat' % p) as f:
                fields = f.read().rsplit(')', 1)[1].split()
            total += int(fields[11]) + int(fields[12])  # utime, stime
        except OSError:
            pass
    return total * 1000.0 / os.sysconf('SC_CLK_TCK')


def renderers(pids):
    found = []
    for p in pids:
        try:
            with open('/proc/%d/cmdline' % p, 'rb') as f:
                if b'--type=renderer' in f.read():
                    found.append(p)
        except OSError:
            pass
    return found


def idle_cost(driver, pids):
    """The program's wake-ups, the CPU time of the tabs' renderer processes
    and of all Chromium processes, over IDLE_SECONDS."""
    tabs = renderers(pids)
    wakeups = driver.execute_script('return window.vorlaineWakeUps || 0')
    before = cpu_ms(tabs), cpu_ms(pids)
    time.sleep(IDLE_SECONDS)
    used = cpu_ms(tabs) - before[0], cpu_ms(pids) - before[1]
    return used, (driver.execute_script('return window.vorlaineWakeUps || 0') - wakeups)


# The floor's pages: nothing at all, and a one-pixel canvas toggled by a
# worker at the cursor's edges (8 frames of the 70 Hz clock), nothing else.
FLOOR_PAGES = {
    'blank.html': '<!DOCTYPE html><title>blank</title>',
    'blink.html': """<!DOCTYPE html><title>blink</title>
<canvas id="c" width="1" height="1" style="width:18px;height:4px"></canvas><script>
const source = `onmessage = (event) => {
  const context = event.data.getContext('2d'), edgeMs = 8 * 1000 / 70.086;
  context.fillStyle = '#aaa';
  (function tick() {
    const edge = Math.floor(performance.now() / edgeMs);
    context.clearRect(0, 0, 1, 1);
    if (edge % 2 === 0) context.fillRect(0, 0, 1, 1);
    setTimeout(tick, Math.ceil((edge + 1) * edgeMs - performance.now()));
  })();
};`;
const worker = new Worker(URL.createObjectURL(new Blob([source])));
const canvas = document.getElementById('c').transferControlToOffscreen();
worker.postMessage(canvas, [canvas]);
</script>""",
}

# The times and rectangles of the page's puts on its canvas.
RECORD_PUTS = """
window.benchPuts = [];
const put = CanvasRenderingContext2D.prototype.putImageData;
CanvasRenderingContext2D.prototype.putImageData = function (...args) {
  window.benchPuts.push([performance.now(), args[4], args[6]]);  // time, top, height
  return put.apply(this, args);
};
"""
CREDIT_ROWS = [(0, 16)] * 4 + [(16, 16)] * 4  # each line in four phases, at the top


def credit_gaps(puts):
    """The gaps between the credit's phases as the page put them on the
    canvas, the last puts of the run; None when the run did not end so. (The
    cleared screen before them looks like the faded one: nothing to put.)"""
    last = puts[-len(CREDIT_ROWS):]
    if [(top, height) for _, top, height in last] != CREDIT_ROWS:
        return None
    return [b[0] - a[0] for a, b in zip(last, last[1:])]


PAGE_FILES = ['index.html', 'vorlaine-appgen.js', 'vorlaine-appgen.wasm']
GZIP_BUDGET = 60000


def gzipped_size(site):
    """What a server sends of the page, each file gzip -9'd."""
    total = 0
    for name in PAGE_FILES:
        with open(os.path.join(site, name), 'rb') as f:
            total += len(gzip.compress(f.read(), compresslevel=9, mtime=0))
    return total


def main():
    site = sys.argv[1]
    size = sum(os.path.getsize(os.path.join(site, n))
               for n in ['vorlaine-appgen.js', 'vorlaine-appgen.wasm'])
    sent = gzipped_size(site)
    server = http.server.ThreadingHTTPServer(
        ('127.0.0.1', 0), functools.partial(QuietHandler, directory=site))
    threading.Thread(target=server.serve_forever, daemon=True).start()
    url = 'http://127.0.0.1:%d/index.html' % server.server_address[1]
    floor_site = tempfile.mkdtemp(prefix='vorlaine-floor-')
    for name, text in FLOOR_PAGES.items():
        with open(os.path.join(floor_site, name), 'w') as f:
            f.write(text)
    floor_server = http.server.ThreadingHTTPServer(
        ('127.0.0.1', 0), functools.partial(QuietHandler, directory=floor_site))
    threading.Thread(target=floor_server.serve_forever, daemon=True).start()
    profile = tempfile.mkdtemp(prefix='vorlaine-chromium-')
    options = webdriver.ChromeOptions()
    options.binary_location = shutil.which('chromium') or '/usr/bin/chromium'
    for flag in ['--headless', '--disable-gpu', '--no-first-run',
                 '--disable-background-networking', '--disable-component-update',
                 '--disable-sync', '--user-data-dir=' + profile]:
        options.add_argument(flag)
    if os.geteuid() == 0:
        options.add_argument('--no-sandbox')
    service = Service(shutil.which('chromedriver') or '/usr/bin/chromedriver')
    driver = webdriver.Chrome(service=service, options=options)
    try:
        driver.execute_cdp_cmd('Network.setCacheDisabled', {'cacheDisabled': True})
        firsts = []
        for _ in range(LOADS):
            driver.get(url)
            firsts.append(wait(lambda: driver.execute_script('return window.vorlaineFirstFrameMs')))
        first = statistics.median(firsts)
        time.sleep(3)  # the title has risen: the menu waits
        pids = descendants(service.process.pid)
        menu_cpu, menu_wakeups = idle_cost(driver, pids)
        ActionChains(driver).send_keys(Keys.ARROW_DOWN, Keys.ARROW_DOWN, Keys.ENTER).perform()
        time.sleep(3)  # the form has dropped in: a field waits, its cursor blinking
        field_cpu, field_wakeups = idle_cost(driver, pids)
        # Out of the form and the menu, a key on the saving screen: the
        # fade and the credit.
        driver.execute_script(RECORD_PUTS)
        ActionChains(driver).send_keys(Keys.ESCAPE, Keys.ESCAPE).perform()
        time.sleep(1)
        ActionChains(driver).send_keys(' ').perform()
        wait(lambda: driver.execute_script('return document.body.dataset.exitCode') == '0')
        gaps = credit_gaps(driver.execute_script('return window.benchPuts'))
        floor = {}
        for name in FLOOR_PAGES:
            driver.get('http://127.0.0.1:%d/%s' % (floor_server.server_address[1], name))
            time.sleep(3)
            floor[name], _ = idle_cost(driver, descendants(service.process.pid))
    finally:
        driver.quit()
        server.shutdown()
        floor_server.shutdown()
        shutil.rmtree(profile, ignore_errors=True)
        shutil.rmtree(floor_site, ignore_errors=True)

    def verdict(ok):
        return 'met' if ok else '**missed**'
    print()
    print('| web page figure | measured | target | |')
    print('|---|---|---|---|')
    print('| module and script, uncompressed | %d bytes | < 1000000 | %s |' %
          (size, verdict(size < 1000000)))
    print('| the page as sent, gzip -9 (index.html, script, module) | %d bytes | <= %d | %s |' %
          (sent, GZIP_BUDGET, verdict(sent <= GZIP_BUDGET)))
    print('| first frame after the page starts loading (median of %d, min %.0f, max %.0f) '
          '| %.0f ms | <= 50 ms | %s |' % (LOADS, min(firsts), max(firsts), first,
                                           verdict(first <= 50)))
    blank, blink = floor['blank.html'], floor['blink.html']
    print('| waiting in the menu, per %d s: wake-ups; CPU of the tab / of all Chromium '
          '(a blank page: %.0f / %.0f ms) | %d; %.0f / %.0f ms | no wake-up | %s |' %
          (IDLE_SECONDS, blank[0], blank[1], menu_wakeups, menu_cpu[0], menu_cpu[1],
           verdict(menu_wakeups == 0)))
    print('| waiting in a field (the page blinks the cursor every 8 frames), per %d s: wake-ups; '
          'CPU of the tab / of all Chromium (a page with only a one-pixel canvas blinking the '
          'same way: %.0f / %.0f ms) | %d; %.0f / %.0f ms | <= 10 wake-ups; tab <= 30 ms '
          '| %s |' % (IDLE_SECONDS, blink[0], blink[1], field_wakeups, field_cpu[0], field_cpu[1],
                     verdict(field_wakeups <= 10 and field_cpu[0] <= 30)))
    if gaps is None:
        print('| the closing credit\'s phases, apart | not measured (the run did not end with the '
              'credit) | 50 +- 1 ms | **missed** |')
    else:
        print('| the closing credit\'s phases, apart (two lines, four phases each) | %s ms '
              '| 50 +- 1 ms | %s |' % (' '.join('%.1f' % g for g in gaps),
                                      verdict(all(abs(g - 50) <= 1 for g in gaps))))
    return 0


def wait(condition, seconds=60):
    end = time.monotonic() + seconds
    while time.monotonic() < end:
        result = condition()
        if result:
            return result
        time.sleep(0.01)
    raise AssertionError('the page showed no frame')


if __name__ == '__main__':
    sys.exit(main())
