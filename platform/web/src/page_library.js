// The web console's calls into the page (web/page.h), each handed to the
// page object that page_shell.js gives the module as Module.page.
mergeInto(LibraryManager.library, {
  web_page_show: function (rgba, x, y, width, height) {
    Module.page.show(HEAPU8.subarray(rgba, rgba + 720 * 400 * 4), x, y, width, height);
  },
  web_page_cursor: function (x, y, width, height, rgb, frameZeroMs, frameMs) {
    Module.page.cursor(x, y, width, height, rgb, frameZeroMs, frameMs);
  },
  web_page_await: function (milliseconds, wakeOnInput) {
    return Asyncify.handleSleep(function (wakeUp) {
      Module.page.await(milliseconds, wakeOnInput !== 0, wakeUp);
    });
  },
  web_page_take_text: function (into, room) {
    return Module.page.takeText(HEAPU32, into >> 2, room);
  },
  web_page_text: function (rows, attributes, cursorRow, cursorColumn) {
    Module.page.text(UTF8ToString(rows), HEAPU8.slice(attributes, attributes + 2000), cursorRow,
                     cursorColumn);
  },
  web_page_offer_file: function (name, bytes, length) {
    Module.page.offerFile(UTF8ToString(name), HEAPU8.slice(bytes, bytes + length));
  },
  web_page_keep_begin: function () {
    Module.page.keepBegin();
  },
  web_page_keep_file: function (name, bytes, length) {
    Module.page.keepFile(UTF8ToString(name), HEAPU8.slice(bytes, bytes + length));
  },
  web_page_keep_withheld: function (name) {
    Module.page.keepWithheld(UTF8ToString(name));
  },
  web_page_keep_end: function () {
    Module.page.keepEnd();
  },
  web_page_notice: function (line) {
    Module.page.notice(UTF8ToString(line));
  },
  web_page_recruiter: function (address) {
    Module.page.recruiter(UTF8ToString(address));
  },
  web_page_ended: function (code, report, length) {
    Module.page.ended(code, UTF8ToString(report, length));
  },
});
