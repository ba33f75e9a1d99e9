#!/usr/bin/python3
"""The cursor the page draws over the canvas: where the console's cursor is,
in its shape and colour, blinking in the phase of the console's frames
without the program waking; and a change of one cell put on the canvas as
that cell alone. Headless Chromium through Selenium, as browser_test.py
drives it.

Usage: cursor_test.py SITE-FOLDER EXPECTATIONS-FOLDER CASE

CASE is "blinks-unwoken" or "one-cell-put". Exits 77 (a skip) with the
reason when the browser cannot run here.
"""

import os
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import browser_test as page  # noqa: E402
from browser_test import Keys  # noqa: E402

CELL_WIDTH, CELL_HEIGHT = 9, 16

# What the cursor's canvas shows, read through a canvas of one pixel: the
# colour when lit, None when dark. The blinker draws it from a worker, so
# only its pixel says which half of the blink is up.
CURSOR_PIXEL = """
function cursorPixel(mark) {
  const probe = document.createElement('canvas');
  probe.width = probe.height = 1;
  const context = probe.getContext('2d');
  context.drawImage(mark, 0, 0, 1, 1);
  const [r, g, b, a] = context.getImageData(0, 0, 1, 1).data;
  return a === 0 ? null : [r, g, b];
}
"""

# The cursor element in the canvas's own pixels, and its colour (None while
# it is dark); None while it is hidden.
CURSOR = CURSOR_PIXEL + """
const mark = document.getElementById('cursor');
if (mark.hidden) return null;
const c = document.getElementById('screen').getBoundingClientRect();
const r = mark.getBoundingClientRect();
const kx = 720 / c.width, ky = 400 / c.height;
return [Math.round((r.left - c.left) * kx), Math.round((r.top - c.top) * ky),
        Math.round(r.width * kx), Math.round(r.height * ky), cursorPixel(mark)];
"""

# Whether the cursor is lit at every animation frame for `arguments[0]` ms,
# with the program's wake-ups before and after.
BLINK_SAMPLES = CURSOR_PIXEL + """
const done = arguments[arguments.length - 1];
const mark = document.getElementById('cursor');
const wakeUpsBefore = window.vorlaineWakeUps;
const until = performance.now() + arguments[0];
const samples = [];
function sample(now) {
  samples.push([now, cursorPixel(mark) !== null]);
  if (now < until) requestAnimationFrame(sample);
  else done([samples, window.vorlaineCursorClock, wakeUpsBefore, window.vorlaineWakeUps]);
}
requestAnimationFrame(sample);
"""


def cursor(driver):
    return driver.execute_script(CURSOR)


def with_cursor(pixels, shown):
    """The canvas's pixels with the page's cursor painted into them."""
    x, y, width, height, rgb = shown
    out = bytearray(pixels)
    for row in range(y, y + height):
        for column in range(x, x + width):
            at = (row * page.WIDTH + column) * 4
            out[at:at + 3] = bytes(rgb)
    return bytes(out)


def open_field(driver, url, expected):
    """The rip form's first field, waiting for a key: the canvas with the
    page's cursor over it is the renderer's picture with the cursor lit."""
    driver.get(url)
    enter_field(driver, expected)


def enter_field(driver, expected):
    """open_field on the run that is up."""
    page.wait_for_menu(driver, expected['menu.rgba'])
    page.type_keys(driver, Keys.ARROW_DOWN, Keys.ARROW_DOWN, Keys.ENTER)
    last = [None]

    def field_shown():
        shown = cursor(driver)
        if shown is None or shown[4] is None:
            return False  # hidden, or in the dark half of its blink
        last[0] = with_cursor(page.canvas_pixels(driver), shown)
        return last[0] == expected['field.rgba']
    try:
        page.wait_for('the field with its cursor', field_shown)
    except AssertionError:
        raise AssertionError('the canvas and cursor never showed the field: %d pixels differ '
                             '(cursor %r)' % (page.differing_pixels(last[0], expected['field.rgba'])
                                              if last[0] else -1, cursor(driver)))
    time.sleep(0.5)  # the program has taken in everything: it waits


def check_blink_phase(driver, milliseconds=2000):
    """Samples the cursor at every animation frame: lit exactly in the first
    8 frames of every 16 of the console's clock, and the program not woken.
    Returns the console's clock the page blinks by."""
    driver.set_script_timeout(30)
    samples, clock, wake_ups_before, wake_ups_after = driver.execute_async_script(
        BLINK_SAMPLES, milliseconds)
    assert wake_ups_after == wake_ups_before, (
        'the program woke %d times for the blinking cursor' % (wake_ups_after - wake_ups_before))
    frame_zero, frame_ms = clock
    edge_ms = 8 * frame_ms
    lit = dark = 0
    wrong = []
    for now, shown_lit in samples:
        since = now - frame_zero
        if min(since % edge_ms, edge_ms - since % edge_ms) < 25:
            continue  # an animation frame this close to an edge may show either half
        expected_lit = int(since // edge_ms) % 2 == 0
        if expected_lit:
            lit += 1
        else:
            dark += 1
        if shown_lit != expected_lit:
            wrong.append((round(since), shown_lit))
    assert lit and dark, 'the samples missed a half of the blink: %d lit, %d dark' % (lit, dark)
    assert not wrong, 'out of phase with the console\'s frames at %r' % wrong[:10]
    return clock


def blinks_unwoken(driver, url, expected, downloads):
    open_field(driver, url, expected)
    check_blink_phase(driver)


def one_cell_put(driver, url, expected, downloads):
    open_field(driver, url, expected)
    x, y, width, height, _ = cursor(driver)
    puts = driver.execute_script('return window.vorlaineCanvasPuts')
    before = page.canvas_pixels(driver)
    page.type_keys(driver, 'z')
    page.wait_for('the cursor moving on',
                  lambda: cursor(driver) and cursor(driver)[0] == x + CELL_WIDTH)
    time.sleep(0.5)
    put_count, last_put = driver.execute_script(
        'return [window.vorlaineCanvasPuts, window.vorlaineLastPut]')
    cell = [x, y - y % CELL_HEIGHT, CELL_WIDTH, CELL_HEIGHT]
    page.check_equal('the puts after one key', (put_count - puts, last_put), (1, cell))
    after = page.canvas_pixels(driver)
    changed = [(i // 4 % page.WIDTH, i // 4 // page.WIDTH) for i in range(0, len(after), 4)
               if after[i:i + 4] != before[i:i + 4]]
    assert changed, 'the typed letter never reached the canvas'
    outside = [p for p in changed if not (cell[0] <= p[0] < cell[0] + CELL_WIDTH and
                                          cell[1] <= p[1] < cell[1] + CELL_HEIGHT)]
    assert not outside, 'pixels outside the typed cell changed: %r' % outside[:10]


def main():
    return page.run_case(__doc__, {'blinks-unwoken': (blinks_unwoken, None),
                                   'one-cell-put': (one_cell_put, None)},
                         ['menu.rgba', 'field.rgba'])


if __name__ == '__main__':
    sys.exit(main())
