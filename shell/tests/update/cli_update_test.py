#!/usr/bin/env python3
"""`orvane --check-update` and `orvane --install-update` of a shell built for the loopback
release server (release_server.py) on a fixed port, with the test release key and the test
certificate authority baked in.

Each case installs a copy of that shell in a fresh folder, publishes a manifest and a
package, runs the command without a display and checks the exit code, the one French line on
standard error, and the installation folder: byte for byte unchanged after every refusal,
exchanged after a valid package.

Usage: cli_update_test.py --shell <orvane test build> --port <its port> --keys <folder> --server <release_server.py>
"""

import argparse
import base64
import hashlib
import io
import json
import os
import shutil
import stat
import subprocess
import sys
import tarfile
import tempfile
import time

ARGS = None
FAILURES = []
STALL_NOTE = "the real 60-second stall limit"


def check(case, what, condition, detail=""):
    if condition:
        print("ok   [%s] %s" % (case, what))
    else:
        print("FAIL [%s] %s %s" % (case, what, detail))
        FAILURES.append((case, what))


# ---------------------------------------------------------------------------------------
# Server


def start_server(root, authority="trusted"):
    sys.path.insert(0, os.path.dirname(ARGS.server))
    from release_server import ReleaseServer

    keys = ARGS.keys
    for attempt in range(50):
        try:
            return ReleaseServer(root, os.path.join(keys, authority + "-server.pem"),
                                 os.path.join(keys, authority + "-server.key"), ARGS.port).start()
        except OSError:
            time.sleep(0.2)  # the previous server's port is being released
    raise SystemExit("port %d is taken: the update test build cannot reach its server" % ARGS.port)


def url(path):
    return "https://127.0.0.1:%d%s" % (ARGS.port, path)


# ---------------------------------------------------------------------------------------
# Packages


def tar_add(archive, name, data=b"", mode=0o644, kind=tarfile.REGTYPE, link=""):
    info = tarfile.TarInfo(name)
    info.type = kind
    info.mode = mode
    info.mtime = 1767225600
    info.linkname = link
    if kind == tarfile.REGTYPE:
        info.size = len(data)
        archive.addfile(info, io.BytesIO(data))
    else:
        archive.addfile(info)


def make_package(version="3.3.0", leave_out=(), extra=None, padding=0):
    """A release archive: orvane/ with both executables, web-dist, VERSION, package-kind."""
    files = {
        "orvane/orvane": (("#!/bin/sh\necho orvane %s\n" % version).encode(), 0o755),
        "orvane/desktop-api": (b"#!/bin/sh\necho PORT=1\n", 0o755),
        "orvane/web-dist/index.html": (("<!doctype html><title>Orvane %s</title>" % version).encode(), 0o644),
        "orvane/web-dist/assets/app.js": (b"console.log('nouvelle version');\n", 0o644),
        "orvane/VERSION": ((version + "\n").encode(), 0o644),
        "orvane/package-kind": (b"tarball\n", 0o644),
    }
    out = io.BytesIO()
    with tarfile.open(fileobj=out, mode="w:gz") as archive:
        for folder in ("orvane", "orvane/web-dist", "orvane/web-dist/assets"):
            tar_add(archive, folder + "/", kind=tarfile.DIRTYPE, mode=0o755)
        for name, (data, mode) in files.items():
            if name not in leave_out:
                tar_add(archive, name, data, mode)
        tar_add(archive, "orvane/web-dist/home.html", kind=tarfile.SYMTYPE, link="index.html", mode=0o777)
        if padding:
            tar_add(archive, "orvane/web-dist/assets/padding.bin", os.urandom(padding))
        for entry in extra or []:
            tar_add(archive, **entry)
    return out.getvalue()


def sign(path, key="release"):
    subprocess.run(["minisign", "-S", "-W", "-s", os.path.join(ARGS.keys, key + ".key"), "-m", path,
                    "-x", path + ".minisig", "-t", "orvane test package"],
                   check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    with open(path + ".minisig", "rb") as f:
        return base64.b64encode(f.read()).decode()


# ---------------------------------------------------------------------------------------
# Installation


def tree_digest(folder):
    """Every path with its kind, permissions and content (or link target)."""
    entries = []
    for base, dirs, files in os.walk(folder):
        dirs.sort()
        for name in sorted(dirs + files):
            path = os.path.join(base, name)
            info = os.lstat(path)
            rel = os.path.relpath(path, folder)
            if stat.S_ISLNK(info.st_mode):
                entries.append((rel, "link", os.readlink(path)))
            elif stat.S_ISDIR(info.st_mode):
                entries.append((rel, "dir", oct(info.st_mode & 0o7777)))
            else:
                with open(path, "rb") as f:
                    entries.append((rel, "file", oct(info.st_mode & 0o7777), hashlib.sha256(f.read()).hexdigest()))
    top = os.lstat(folder)
    return [("", "dir", oct(top.st_mode & 0o7777))] + entries


class Case:
    def __init__(self, name):
        self.name = name
        self.dir = tempfile.mkdtemp(prefix="orvane-cli-update-")
        os.chmod(self.dir, 0o755)
        self.served = os.path.join(self.dir, "served")
        self.apps = os.path.join(self.dir, "apps")
        self.install = os.path.join(self.apps, "orvane")
        self.data = os.path.join(self.dir, "data")
        os.makedirs(self.served)
        os.makedirs(os.path.join(self.install, "web-dist"))
        os.makedirs(self.data)
        shutil.copy2(ARGS.shell, os.path.join(self.install, "orvane"))
        self.write(os.path.join(self.install, "desktop-api"), b"#!/bin/sh\necho PORT=1\n", 0o755)
        self.write(os.path.join(self.install, "web-dist", "index.html"), b"<!doctype html><title>Orvane 3.2.2</title>")
        self.write(os.path.join(self.install, "VERSION"), b"3.2.2\n")
        self.write(os.path.join(self.install, "package-kind"), b"tarball\n")
        self.routes({})

    @staticmethod
    def write(path, data, mode=0o644):
        with open(path, "wb") as f:
            f.write(data)
        os.chmod(path, mode)

    def routes(self, table):
        with open(os.path.join(self.served, "routes.json"), "w") as f:
            json.dump(table, f)
        log = os.path.join(self.served, "requests.log")
        if os.path.exists(log):
            os.remove(log)

    def requests(self):
        try:
            with open(os.path.join(self.served, "requests.log")) as f:
                return f.read().split("\n")[:-1]
        except FileNotFoundError:
            return []

    def publish(self, package, version="3.3.0", key="release", signature=None, package_route=None,
                manifest_extra=None, after_signing=None):
        path = os.path.join(self.served, "package.tar.gz")
        with open(path, "wb") as f:
            f.write(package)
        if signature is None:
            signature = sign(path, key)
        if after_signing:
            after_signing(path)
        manifest = {"version": version, "notes": "Nouveautés de la %s" % version,
                    "pub_date": "2026-03-01T08:00:00Z",
                    "platforms": {"linux-x86_64": {"url": url("/orvane.tar.gz"), "signature": signature},
                                  "linux-aarch64": {"url": url("/orvane.tar.gz"), "signature": signature}}}
        manifest.update(manifest_extra or {})
        with open(os.path.join(self.served, "latest.json"), "w") as f:
            json.dump(manifest, f)
        route = {"file": "package.tar.gz"}
        route.update(package_route or {})
        self.routes({"/latest.json": {"file": "latest.json"}, "/orvane.tar.gz": route})
        return manifest

    def run(self, flag, as_nobody=False, timeout=180):
        env = {k: v for k, v in os.environ.items() if k not in ("DISPLAY", "WAYLAND_DISPLAY")}
        env.update(XDG_DATA_HOME=self.data, HOME=self.dir, LC_ALL="C.UTF-8", NO_PROXY="127.0.0.1",
                   no_proxy="127.0.0.1")
        command = [os.path.join(self.install, "orvane"), flag]
        if as_nobody:
            command = ["setpriv", "--reuid=65534", "--regid=65534", "--clear-groups"] + command
        started = time.monotonic()
        done = subprocess.run(command, env=env, stdout=subprocess.PIPE, stderr=subprocess.PIPE, timeout=timeout)
        self.seconds = time.monotonic() - started
        return done.returncode, done.stdout.decode(), done.stderr.decode()

    def leftovers(self):
        return sorted(set(os.listdir(self.apps)) - {"orvane"})

    def updates(self):
        folder = os.path.join(self.data, "ch.orvane.app", "updates")
        return sorted(os.listdir(folder)) if os.path.isdir(folder) else []

    def close(self):
        for base, dirs, files in os.walk(self.dir):
            for d in dirs:
                os.chmod(os.path.join(base, d), 0o755)
        shutil.rmtree(self.dir, ignore_errors=True)


def refused(case, flag, message, **run):
    """Runs a command that must fail: exit 1, the message alone on standard error, the
    installation byte for byte as it was, nothing left beside it or in the data folder."""
    before = tree_digest(case.install)
    code, out, err = case.run(flag, **run)
    check(case.name, "exit code 1", code == 1, "got %d; stdout=%r stderr=%r" % (code, out, err))
    check(case.name, "one French line on stderr", err == message + "\n", "got %r" % err)
    check(case.name, "installation unchanged", tree_digest(case.install) == before)
    check(case.name, "nothing staged beside it", case.leftovers() == [], str(case.leftovers()))
    check(case.name, "nothing kept in updates/", case.updates() == [], str(case.updates()))
    return out


# ---------------------------------------------------------------------------------------
# Cases

SIGNATURE = "Signature du paquet invalide : la mise à jour n'a pas été installée."
INVALID = "Le paquet de mise à jour est invalide : la mise à jour n'a pas été installée."


def case_same_version(server):
    case = Case("same version")
    case.publish(make_package("3.2.2"), version="3.2.2")
    code, out, err = case.run("--check-update")
    check(case.name, "check prints null", (code, out, err) == (0, "null\n", ""), repr((code, out, err)))
    before = tree_digest(case.install)
    code, out, err = case.run("--install-update")
    check(case.name, "install says up to date", (code, out, err) == (0, "Orvane est à jour (version 3.2.2).\n", ""),
          repr((code, out, err)))
    check(case.name, "installation unchanged", tree_digest(case.install) == before)
    check(case.name, "package never downloaded", "GET /orvane.tar.gz" not in case.requests(), str(case.requests()))
    case.close()


def case_newer_offer(server):
    case = Case("newer offer")
    manifest = case.publish(make_package())
    code, out, err = case.run("--check-update")
    check(case.name, "exit 0, nothing on stderr", (code, err) == (0, ""), repr((code, err)))
    try:
        offer = json.loads(out)
    except ValueError:
        offer = None
    check(case.name, "offer printed as JSON", isinstance(offer, dict), repr(out))
    if isinstance(offer, dict):
        check(case.name, "offer fields",
              offer == {"version": "3.3.0", "body": "Nouveautés de la 3.3.0", "date": "2026-03-01T08:00:00Z",
                        "currentVersion": "3.2.2", "rawJson": manifest}, repr(offer))
        check(case.name, "no reference on the command line", "rid" not in offer)
    check(case.name, "only the manifest was read", case.requests() == ["GET /latest.json"], str(case.requests()))
    case.close()


def case_check_failures(server):
    failures = [
        ("404", {}, "Le serveur des mises à jour a répondu par une erreur (HTTP 404)."),
        ("redirect to http", {"/latest.json": {"redirect": "http://127.0.0.1:%d/latest.json" % ARGS.port}},
         "Le serveur des mises à jour n'est pas joignable en HTTPS."),
        ("unreadable manifest", {"/latest.json": {"body": "{\"version\": 3}"}},
         "Le manifeste des mises à jour est illisible."),
    ]
    for name, routes, message in failures:
        case = Case("check: " + name)
        case.routes(routes)
        refused(case, "--check-update", message)
        case.close()


def case_untrusted_certificate(server):
    server.stop()
    rogue = start_server(server.root, "rogue")
    try:
        case = Case("untrusted certificate")
        case.publish(make_package())
        rogue.root = case.served
        refused(case, "--check-update", "Le certificat du serveur des mises à jour n'est pas valide.")
        refused(case, "--install-update", "Le certificat du serveur des mises à jour n'est pas valide.")
        check(case.name, "no request got through", case.requests() == [], str(case.requests()))
        case.close()
    finally:
        rogue.stop()


def case_download_failures(server):
    failures = [
        ("http package", {"manifest_extra": {"platforms": {"linux-x86_64": {"url": "http://127.0.0.1:%d/orvane.tar.gz" % ARGS.port, "signature": "QQ=="},
                                                           "linux-aarch64": {"url": "http://127.0.0.1:%d/orvane.tar.gz" % ARGS.port, "signature": "QQ=="}}}},
         "L'adresse du paquet de mise à jour n'est pas une adresse HTTPS."),
        ("truncated", {"package_route": {"truncate_after": 20000}}, "Le téléchargement de la mise à jour est incomplet."),
        ("oversized", {"package_route": {"length": 600 * 1024 * 1024, "truncate_after": 1000}},
         "Le paquet de mise à jour dépasse la taille permise (512 Mio)."),
        ("missing package", {"package_route": {"status": 404}},
         "Le paquet de mise à jour n'a pas pu être téléchargé (HTTP 404)."),
    ]
    for name, publish, message in failures:
        case = Case("install: " + name)
        case.publish(make_package(padding=100000), **publish)
        refused(case, "--install-update", message)
        case.close()


def case_stalled(server):
    case = Case("install: stalled")
    case.publish(make_package(padding=100000), package_route={"stall_after": 20000})
    refused(case, "--install-update", "Le téléchargement de la mise à jour est bloqué : le serveur n'envoie plus rien.")
    check(case.name, STALL_NOTE, 55 <= case.seconds <= 150, "took %.1f s" % case.seconds)
    case.close()


def flip_one_byte(path):
    with open(path, "r+b") as f:
        f.seek(os.path.getsize(path) // 2)
        byte = f.read(1)
        f.seek(-1, os.SEEK_CUR)
        f.write(bytes([byte[0] ^ 0x01]))


def case_signature_refusals(server):
    refusals = [
        ("unsigned", {"signature": base64.b64encode(b"pas une signature").decode()}),
        ("other key", {"key": "other"}),
        ("one byte changed", {"after_signing": flip_one_byte}),
    ]
    for name, publish in refusals:
        case = Case("signature: " + name)
        case.publish(make_package(), **publish)
        refused(case, "--install-update", SIGNATURE)
        if name == "unsigned":
            check(case.name, "an unreadable signature is not worth downloading",
                  "GET /orvane.tar.gz" not in case.requests(), str(case.requests()))
        case.close()


def case_package_refusals(server):
    refusals = [
        ("wrong VERSION", make_package("3.3.1"), "Le paquet ne correspond pas à la version annoncée : la mise à jour n'a pas été installée."),
        ("no desktop-api", make_package(leave_out=("orvane/desktop-api",)),
         "Le paquet de mise à jour est incomplet : la mise à jour n'a pas été installée."),
        ("absolute path", make_package(extra=[{"name": "/orvane-escape-test/escape", "data": b"x"}]), INVALID),
        ("parent path", make_package(extra=[{"name": "orvane/../../escape", "data": b"x"}]), INVALID),
        ("link leaving the folder", make_package(extra=[{"name": "orvane/etc", "kind": tarfile.SYMTYPE, "link": "../../../../etc"}]), INVALID),
        ("absolute link", make_package(extra=[{"name": "orvane/etc", "kind": tarfile.SYMTYPE, "link": "/etc"}]), INVALID),
        ("device", make_package(extra=[{"name": "orvane/null", "kind": tarfile.CHRTYPE}]), INVALID),
        ("setuid", make_package(extra=[{"name": "orvane/helper", "data": b"#!/bin/sh\n", "mode": 0o4755}]), INVALID),
        ("not an archive", b"Ceci n'est pas une archive.\n" * 100, INVALID),
    ]
    for name, package, message in refusals:
        case = Case("package: " + name)
        case.publish(package)
        refused(case, "--install-update", message)
        check(case.name, "nothing written outside",
              not os.path.exists(os.path.join(case.dir, "escape")) and not os.path.exists("/orvane-escape-test"))
        case.close()


def case_debian_installation(server):
    case = Case("debian installation")
    case.write(os.path.join(case.install, "package-kind"), b"deb\n")
    case.publish(make_package())
    refused(case, "--install-update",
            "Orvane a été installé par un paquet Debian : installez la nouvelle version avec votre gestionnaire de paquets.")
    check(case.name, "refused before downloading", "GET /orvane.tar.gz" not in case.requests(), str(case.requests()))
    case.close()


def case_not_writable(server):
    case = Case("folder not writable")
    case.publish(make_package())
    as_nobody = os.geteuid() == 0
    if as_nobody:
        # Root writes anywhere: the command runs as nobody, who may not write beside the installation.
        os.chmod(case.data, 0o777)
        os.chmod(case.dir, 0o755)
    else:
        os.chmod(case.apps, 0o555)
    refused(case, "--install-update",
            "Le dossier d'installation d'Orvane n'est pas modifiable : la mise à jour ne peut pas être installée.",
            as_nobody=as_nobody)
    check(case.name, "refused before downloading", "GET /orvane.tar.gz" not in case.requests(), str(case.requests()))
    case.close()


def case_valid_package(server, chunked=False):
    case = Case("valid package" + (" without length" if chunked else ""))
    case.write(os.path.join(case.install, "only-in-3.2.2.txt"), b"ancien")
    case.publish(make_package(padding=400000), package_route={"length": "chunked"} if chunked else None)
    code, out, err = case.run("--install-update")
    check(case.name, "exit 0, nothing on stderr", (code, err) == (0, ""), repr((code, out, err)))
    lines = out.split("\n")[:-1]
    percents = [l for l in lines if l.endswith(" %")]
    check(case.name, "progress from 0 to 100 %", percents[:1] == ["Téléchargement : 0 %"] and percents[-1:] == ["Téléchargement : 100 %"],
          repr(lines))
    if chunked:
        check(case.name, "no size, so 0 % until the end", percents == ["Téléchargement : 0 %", "Téléchargement : 100 %"], repr(lines))
    check(case.name, "verified, then installed",
          lines[-2:] == ["Signature vérifiée.", "Orvane 3.3.0 est installé."], repr(lines))
    with open(os.path.join(case.install, "VERSION")) as f:
        check(case.name, "folder exchanged", f.read() == "3.3.0\n")
    check(case.name, "old files gone", not os.path.exists(os.path.join(case.install, "only-in-3.2.2.txt")))
    new = subprocess.run([os.path.join(case.install, "orvane")], stdout=subprocess.PIPE)
    check(case.name, "the new orvane runs", new.stdout == b"orvane 3.3.0\n", repr(new.stdout))
    check(case.name, "link kept inside", os.readlink(os.path.join(case.install, "web-dist", "home.html")) == "index.html")
    check(case.name, "nothing left beside it", case.leftovers() == [], str(case.leftovers()))
    check(case.name, "nothing kept in updates/", case.updates() == [], str(case.updates()))
    case.close()


def case_leftovers_removed(server):
    case = Case("leftovers of a crash")
    gone = subprocess.Popen(["true"])
    gone.wait()
    dead = os.path.join(case.apps, ".orvane-update-%d-Ab12Cd" % gone.pid)
    os.makedirs(os.path.join(dead, "orvane"))
    case.publish(make_package("3.2.2"), version="3.2.2")
    code, out, err = case.run("--check-update")
    check(case.name, "check still answers", (code, out) == (0, "null\n"), repr((code, out, err)))
    check(case.name, "staging folder of a dead process removed", not os.path.exists(dead))
    case.close()


def main():
    global ARGS
    parser = argparse.ArgumentParser()
    parser.add_argument("--shell", required=True)
    parser.add_argument("--port", type=int, required=True)
    parser.add_argument("--keys", required=True)
    parser.add_argument("--server", required=True)
    parser.add_argument("--quick", action="store_true", help="leave out the 60-second stall")
    ARGS = parser.parse_args()

    served = tempfile.mkdtemp(prefix="orvane-cli-served-")
    cases = [case_same_version, case_newer_offer, case_check_failures, case_download_failures,
             case_signature_refusals, case_package_refusals, case_debian_installation, case_not_writable,
             case_valid_package, lambda s: case_valid_package(s, chunked=True), case_leftovers_removed,
             case_untrusted_certificate]
    if not ARGS.quick:
        cases.insert(-1, case_stalled)
    server = start_server(served)
    original_case_init = Case.__init__

    # Each case serves its own folder.
    def serving_init(self, name):
        original_case_init(self, name)
        server.root = self.served
    Case.__init__ = serving_init
    try:
        for run_case in cases:
            run_case(server)
    finally:
        server.stop()
        shutil.rmtree(served, ignore_errors=True)
    print()
    if FAILURES:
        print("%d check(s) failed" % len(FAILURES))
        return 1
    print("all update command line checks passed")
    return 0


if __name__ == "__main__":
    sys.exit(main())
