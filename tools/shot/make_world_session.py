#!/usr/bin/env python3
"""Writes docs/replay/world_session.nettop: ten apps reaching servers in fifty countries, for
measuring the map with many arcs and pulses at once.

The format and the bursty rates are those of make_busy_session.py; each address was picked from
the IP database as one in the country named beside it. Deterministic: the same file every run.

    tools/shot/make_world_session.py [OUTPUT]
"""
import os
import random
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import make_busy_session  # noqa: E402

# (country the database places it in, address), five per app.
SERVERS = [
    ("AE", "66.116.217.237"),
    ("AO", "155.89.103.250"),
    ("AR", "190.231.89.58"),
    ("AT", "62.46.217.16"),
    ("AU", "58.168.114.157"),
    ("BD", "115.127.55.58"),
    ("BE", "34.22.122.241"),
    ("BG", "130.185.243.136"),
    ("BO", "200.58.70.64"),
    ("BR", "181.220.206.87"),
    ("BW", "168.167.5.100"),
    ("BY", "37.45.76.112"),
    ("CA", "132.214.84.194"),
    ("CH", "83.77.202.167"),
    ("CI", "41.206.93.74"),
    ("CL", "200.124.41.148"),
    ("CN", "180.158.228.73"),
    ("CO", "168.176.43.214"),
    ("CR", "201.204.80.65"),
    ("CZ", "194.228.194.101"),
    ("DE", "141.32.30.159"),
    ("DK", "93.162.187.251"),
    ("DO", "148.0.242.192"),
    ("DZ", "197.207.105.30"),
    ("EC", "186.178.186.21"),
    ("EE", "5.44.187.73"),
    ("EG", "105.37.225.35"),
    ("ES", "212.63.114.162"),
    ("FI", "89.27.66.4"),
    ("FR", "13.37.48.94"),
    ("GB", "128.41.85.115"),
    ("GE", "88.210.233.54"),
    ("GH", "154.172.50.11"),
    ("GR", "87.203.61.241"),
    ("GY", "190.124.220.180"),
    ("HN", "190.181.234.170"),
    ("HR", "78.134.219.231"),
    ("HU", "89.133.81.73"),
    ("ID", "39.253.167.23"),
    ("IE", "34.251.147.245"),
    ("IL", "77.127.92.179"),
    ("IN", "103.142.70.210"),
    ("IR", "213.176.7.169"),
    ("IT", "94.85.182.198"),
    ("JP", "150.29.109.10"),
    ("KE", "105.51.202.170"),
    ("KR", "183.102.244.228"),
    ("KZ", "2.74.214.137"),
    ("LB", "185.100.171.158"),
    ("LS", "129.232.60.2"),
]

APP_NAMES = ["Safari", "Mail", "Spotify", "Slack", "zoom.us", "Dropbox", "firefox", "Telegram",
             "Steam", "Discord"]


def apps():
    rng = random.Random(50)
    result = []
    for index, name in enumerate(APP_NAMES):
        servers = SERVERS[index * 5:index * 5 + 5]
        connections = [(address, 443, rng.randint(800, 9000), rng.randint(300, 4000))
                       for _, address in servers]
        result.append((name, 3000 + index * 7, connections))
    return result


if __name__ == "__main__":
    make_busy_session.APPS = apps()
    if len(sys.argv) < 2:
        sys.argv.append("docs/replay/world_session.nettop")
    make_busy_session.main()
