#!/usr/bin/env python3
"""A stand-in for every outside site of Quarn磁力搜索器, served on 127.0.0.1 only.

Each site lives under its own path prefix, so one server plays them all:
  /engine1 ... /engine5      the five search engines (engine 4 answers JSON)
  /torrent-details           details pages of engine 4's results
  /torrent-file              .torrent files
  /play1 ... /play5          the play services
  /maker                     the maker's site (update file, articles, home page)

The result pages show the keyword and the page number in their rows, so paging is visible;
pages past the third are empty. Start it, then print the variables that point the program
here with tools/fixture-site/env.sh PORT.

  tools/fixture-site/fixture_site.py --port 8765
"""

import argparse
import html
import json
import re
import sys
from http.server import BaseHTTPRequestHandler, ThreadingHTTPServer
from pathlib import Path
from urllib.parse import parse_qs, unquote, urlsplit

PAGES = Path(__file__).resolve().parent / "pages"
LAST_PAGE = 3


def page_number(text, default):
    try:
        return int(text)
    except (TypeError, ValueError):
        return default


class FixtureHandler(BaseHTTPRequestHandler):
    server_version = "QuarnFixture/1.0"

    def log_message(self, fmt, *args):  # keep the terminal for the printed port
        if self.server.verbose:
            sys.stderr.write("fixture: " + (fmt % args) + "\n")

    def do_GET(self):
        # The path is split by hand: "//search" of engine 3 must survive.
        target = self.path
        path, _, query_text = target.partition("?")
        query = parse_qs(query_text, keep_blank_values=True)
        self.base = "http://127.0.0.1:%d" % self.server.server_address[1]
        for pattern, route in ROUTES:
            match = re.fullmatch(pattern, path)
            if match:
                return route(self, match, query)
        self.send_text(404, "text/plain; charset=utf-8", "not found: %s\n" % path)

    def send_text(self, status, content_type, text, encoding="utf-8"):
        body = text.encode(encoding, errors="replace")
        self.send_response(status)
        self.send_header("Content-Type", content_type)
        self.send_header("Content-Length", str(len(body)))
        self.send_header("Connection", "close")
        self.end_headers()
        self.wfile.write(body)

    def send_page(self, name, values, json_answer=False):
        text = (PAGES / name).read_bytes().decode("utf-8")  # keep "\r\n" as served
        for key, value in values.items():
            value = str(value)
            value = json.dumps(value)[1:-1] if json_answer else html.escape(value)
            text = text.replace("{{%s}}" % key, value)
        kind = "application/json" if json_answer else "text/html"
        self.send_text(200, kind + "; charset=utf-8", text)

    # --- the engines -------------------------------------------------------------------------

    def results(self, page_name, keyword, page, first_page=1, json_answer=False):
        values = {"keyword": keyword, "page": page, "base": self.base}
        if page < first_page or page > LAST_PAGE:
            page_name = "empty_answer.json" if json_answer else "empty_results.html"
        self.send_page(page_name, values, json_answer)


def engine1_results(handler, match, query):
    keyword = query.get("s", [""])[0]
    handler.results("engine1_results.html", keyword, page_number(query.get("p", [None])[0], 1))


def engine1_details(handler, match, query):
    handler.send_page("engine1_details.html", {"hash": unquote(match.group(1))})


def engine2_results(handler, match, query):
    handler.results("engine2_results.html", unquote(match.group(1)), page_number(match.group(2), 1))


def engine3_results(handler, match, query):
    handler.results("engine3_results.html", unquote(match.group(1)),
                    page_number(query.get("page", [None])[0], 1))


def engine4_answer(handler, match, query):
    keyword = query.get("s", [""])[0].rstrip(" ")
    handler.results("engine4_answer.json", keyword, page_number(query.get("start", [None])[0], 0),
                    first_page=0, json_answer=True)


def engine5_results(handler, match, query):
    handler.results("engine5_results.html", query.get("q", [""])[0],
                    page_number(query.get("page", [None])[0], 1))


def static_page(name):
    return lambda handler, match, query: handler.send_page(name, {})


def torrent_file(handler, match, query):
    # A small bencoded stand-in for the torrent of that hash.
    info_hash = match.group(1)
    body = "d8:announce22:http://127.0.0.1/announce4:infod4:name%d:%s6:lengthi1eee" % (
        len(info_hash), info_hash)
    handler.send_text(200, "application/x-bittorrent", body)


def play_page(handler, match, query):
    text = ("<html><head><meta charset=\"utf-8\"><title>播放引擎%s</title></head>"
            "<body><h1>播放引擎%s</h1><p>%s</p></body></html>\n"
            % (match.group(1), match.group(1), html.escape(unquote(handler.path))))
    handler.send_text(200, "text/html; charset=utf-8", text)


def maker_update(handler, match, query):
    text = "[版本号=4.0]\r\n[新版地址=%s/maker/download.html]\r\n" % handler.base
    handler.send_text(200, "text/plain; charset=gbk", text, encoding="gbk")


def maker_page(handler, match, query):
    handler.send_text(200, "text/html; charset=utf-8",
                      "<html><head><meta charset=\"utf-8\"><title>Quarn</title></head>"
                      "<body><h1>Quarn磁力搜索器</h1></body></html>\n")


ROUTES = [
    (r"/engine1/", engine1_results),
    (r"/engine1/hash/(.*)", engine1_details),
    (r"/engine2/search/([^/]*)/currentPage/(-?\d+)", engine2_results),
    (r"/engine2/detail/.*", static_page("engine2_details.html")),
    (r"/engine3//?search/([^/]*)", engine3_results),
    (r"/engine4/", engine4_answer),
    (r"/engine5/search", engine5_results),
    (r"/engine5/.+", static_page("engine5_details.html")),
    (r"/torrent-details/torrent/.*\.html", static_page("engine4_details.html")),
    (r"/torrent-file/torrent/([^/]*)\.torrent", torrent_file),
    (r"/play([1-5])/.*", play_page),
    (r"/maker/res/jcgx\.txt", maker_update),
    (r"/maker(/.*)?", maker_page),
]


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--port", type=int, default=0, help="port on 127.0.0.1 (0: any free)")
    parser.add_argument("--verbose", action="store_true", help="log every request to stderr")
    options = parser.parse_args()
    server = ThreadingHTTPServer(("127.0.0.1", options.port), FixtureHandler)
    server.daemon_threads = True
    server.verbose = options.verbose
    print(server.server_address[1], flush=True)
    try:
        server.serve_forever()
    except KeyboardInterrupt:
        pass
    finally:
        server.server_close()


if __name__ == "__main__":
    main()
