#!/usr/bin/python3
"""What a server sends of the web page, each file gzip -9'd, stays within
its budget (the same measure as make bench's).

Usage: page_size_test.py SITE-FOLDER
"""

import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', '..', '..',
                                'bench'))
try:
    import web_budgets  # noqa: E402
except ImportError as e:  # its Selenium, for the timings
    print('SKIPPED: bench/web_budgets.py does not load here: %s' % e)
    sys.exit(77)


def main():
    if len(sys.argv) != 2:
        print(__doc__)
        return 64
    site = sys.argv[1]
    if not os.path.exists(os.path.join(site, 'index.html')):
        print('SKIPPED: no web page in %s: `make test` builds it with `make web` first' % site)
        return 77
    sent = web_budgets.gzipped_size(site)
    print('the page as sent: %d bytes gzip -9 (budget %d)' % (sent, web_budgets.GZIP_BUDGET))
    if sent > web_budgets.GZIP_BUDGET:
        print('over budget by %d bytes' % (sent - web_budgets.GZIP_BUDGET))
        return 1
    return 0


if __name__ == '__main__':
    sys.exit(main())
