#!/usr/bin/env python3
"""Writes docs/replay/busy_session.nettop: a synthetic recording of twenty-four processes (twenty apps on screen) for screenshots.

Each snapshot is what `nettop -x -n -L 1 -J bytes_in,bytes_out` prints: per process a line of
cumulative bytes in and out, then one line per connection. The rates are made up; the addresses
belong to the services they stand for, so the IP database and the operator table place them.
Deterministic: the same file every run.

    tools/shot/make_busy_session.py [OUTPUT]
"""
import random
import sys

SECONDS = 90

# app, pid, [(remote, port, bytes in per second, bytes out per second)]
APPS = [
    ("Safari", 410, [("17.253.144.10", 443, 5200, 1400), ("142.250.74.110", 443, 9100, 2300),
                     ("151.101.1.140", 443, 6100, 900), ("104.16.132.229", 443, 3300, 700)]),
    ("Safari Web Content", 411, [("2a00:1450:4001:82b::200e", 443, 12400, 600)]),
    ("Mail", 502, [("17.42.251.41", 993, 800, 3100), ("212.227.17.1", 993, 2200, 5400)]),
    ("Spotify", 611, [("35.186.224.25", 443, 21000, 800), ("104.154.127.126", 4070, 1800, 500)]),
    ("Slack", 720, [("54.230.10.20", 443, 4200, 2100), ("3.120.0.1", 443, 2600, 1700)]),
    ("zoom.us", 833, [("170.114.10.1", 8801, 36000, 29000)]),
    ("Dropbox", 915, [("162.125.1.1", 443, 1500, 42000)]),
    ("firefox", 1022, [("34.107.221.82", 443, 6400, 1200), ("185.199.108.153", 443, 3900, 600),
                       ("193.0.6.139", 443, 2400, 500)]),
    ("Telegram", 1130, [("149.154.167.51", 443, 3600, 900)]),
    ("Signal", 1244, [("13.248.212.111", 443, 1200, 1100)]),
    ("Music", 1301, [("17.253.57.204", 443, 14500, 300)]),
    ("Steam", 1402, [("23.1.1.1", 443, 48000, 1200)]),
    ("Google Chrome", 1510, [("142.250.185.78", 443, 15800, 3200), ("31.13.72.36", 443, 4100, 1600),
                             ("77.88.55.88", 443, 1300, 400)]),
    ("Microsoft Teams", 1620, [("52.114.0.1", 443, 7200, 6100), ("20.190.128.1", 443, 900, 700)]),
    ("Discord", 1733, [("162.159.130.233", 443, 5600, 2400)]),
    ("Code", 1840, [("140.82.112.4", 443, 2100, 1900), ("20.190.128.1", 443, 400, 300)]),
    ("Nextcloud", 1955, [("88.198.48.10", 443, 2600, 18500)]),
    ("Thunderbird", 2061, [("185.70.42.1", 993, 1900, 800), ("51.38.1.1", 993, 1100, 600)]),
    ("1Password", 2170, [("80.156.86.68", 443, 300, 200)]),
    ("Docker", 2288, [("127.0.0.1", 5432, 9000, 8800)]),
    ("WhatsApp", 2390, [("157.240.0.53", 443, 2800, 1900)]),
    ("Microsoft Outlook", 2491, [("52.97.146.178", 443, 3400, 1500)]),
    ("NetNewsWire", 2595, [("91.198.174.192", 443, 4400, 300)]),
    ("Tweetbot", 2697, [("104.244.42.1", 443, 2300, 600)]),
]


def endpoint(remote, port, local_port):
    if ":" in remote:
        return f"tcp6 2a02:8108::5.{local_port}<->{remote}.{port}"
    local = "127.0.0.1" if remote.startswith("127.") else "192.168.1.20"
    return f"tcp4 {local}:{local_port}<->{remote}:{port}"


def main():
    out = sys.argv[1] if len(sys.argv) > 1 else "docs/replay/busy_session.nettop"
    rng = random.Random(20261220)
    totals = {}
    snapshots = []
    for second in range(SECONDS + 1):
        lines = [",bytes_in,bytes_out,"]
        for app, pid, connections in APPS:
            rows = []
            app_in = app_out = 0
            for index, (remote, port, rate_in, rate_out) in enumerate(connections):
                key = (pid, index)
                got_in, got_out = totals.get(key, (0, 0))
                if second > 0:
                    # Bursty: most seconds near the rate, some quiet, a few busy.
                    factor = rng.choice([0.0, 0.4, 0.8, 1.0, 1.0, 1.2, 1.6, 2.5])
                    got_in += int(rate_in * factor * rng.uniform(0.7, 1.3))
                    got_out += int(rate_out * factor * rng.uniform(0.7, 1.3))
                totals[key] = (got_in, got_out)
                rows.append(f"{endpoint(remote, port, 52300 + index + pid % 40)},{got_in},{got_out},")
                app_in += got_in
                app_out += got_out
            lines.append(f"{app}.{pid},{app_in},{app_out},")
            lines.extend(rows)
        snapshots.append("\n".join(lines) + "\n")
    with open(out, "w", encoding="utf-8") as file:
        file.write("\n".join(snapshots))


if __name__ == "__main__":
    main()
