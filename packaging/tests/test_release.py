"""Tests of the release tooling: changelog notes, address and manifest rules, and a whole
signing run with a throw-away minisign key."""

from __future__ import annotations

import base64
import datetime
import json
import os
import shutil
import subprocess
import sys
import tempfile
import unittest
from pathlib import Path

HERE = Path(__file__).resolve().parent
sys.path.insert(0, str(HERE.parent))

import release  # noqa: E402

CHANGELOG = """# Changelog

## [3.2.2](https://code.example/orvane/compare/v3.2.1...v3.2.2) (2026-06-01)

### Features

* **search:** navigation au clavier dans les résultats
* **feedback**: formulaire de retour ([#12](https://code.example/orvane/issues/12))
* mise à jour depuis la barre latérale (#31)

### Bug Fixes

* corrige le tri des [jalons](https://code.example/docs) ([abc1234](https://code.example/orvane/commit/abc1234))

## [3.2.1](https://code.example/orvane/compare/v3.2.0...v3.2.1) (2026-05-20)

### Performance Improvements

* Gantt plus rapide
"""


class NewestRelease(unittest.TestCase):
    def test_cases(self):
        cases = [
            ("two releases: the first one", CHANGELOG, "3.2.2"),
            ("only an older release", CHANGELOG.split("## [3.2.2]")[0] + "## [3.2.1](x) (2026-05-20)\n* a\n", "3.2.1"),
            ("no release heading", "# Changelog\n\nRien encore.\n", None),
            ("a heading without link and date does not count", "## 3.3.0\n* a\n", None),
            ("a third-level heading does not count", "### [3.3.0](x) (2026-01-01)\n", None),
            ("empty", "", None),
        ]
        for name, text, version in cases:
            with self.subTest(name):
                found = release.newest_release(text)
                self.assertEqual(found[0] if found else None, version)

    def test_body_stops_at_the_next_release(self):
        version, body = release.newest_release(CHANGELOG)
        self.assertEqual(version, "3.2.2")
        self.assertIn("corrige le tri", body)
        self.assertNotIn("Gantt plus rapide", body)


class Notes(unittest.TestCase):
    def test_plain_entries_in_order(self):
        self.assertEqual(
            release.release_notes(CHANGELOG, "3.2.2"),
            "• search: navigation au clavier dans les résultats\n"
            "• feedback: formulaire de retour\n"
            "• mise à jour depuis la barre latérale\n"
            "• corrige le tri des jalons",
        )

    def test_entry_cleaning(self):
        cases = [
            ("**a:** b", "a: b"),
            ("b ([abcdef0](https://x/commit/abcdef0))", "b"),
            ("b ([#4](https://x/issues/4))", "b"),
            ("b (#4)", "b"),
            ("voir [la page](https://x)", "voir la page"),
            ("  espaces  ", "espaces"),
        ]
        for given, expected in cases:
            with self.subTest(given):
                self.assertEqual(release.clean_entry(given), expected)

    def test_a_release_without_entries_has_empty_notes(self):
        self.assertEqual(release.release_notes("## [1.0.0](x) (2026-01-01)\n\n### Features\n\n", "1.0.0"), "")

    def test_refusals(self):
        with self.assertRaisesRegex(release.ReleaseError, "newest release of CHANGELOG.md is 3.2.2, the build is 3.3.0"):
            release.release_notes(CHANGELOG, "3.3.0")
        with self.assertRaisesRegex(release.ReleaseError, "no release heading"):
            release.release_notes("# Changelog\n", "3.2.2")


class ReleaseAddress(unittest.TestCase):
    def test_accepted(self):
        cases = [
            ("https://orvane.ch/releases", "https://orvane.ch/releases"),
            ("https://orvane.ch/releases/", "https://orvane.ch/releases"),
            ("https://downloads.orvane.ch", "https://downloads.orvane.ch"),
        ]
        for given, expected in cases:
            with self.subTest(given):
                self.assertEqual(release.release_base_url(given), expected)

    def test_refused(self):
        for given in [None, "", "http://orvane.ch/releases", "ftp://orvane.ch", "https://", "orvane.ch/releases",
                      "https://orvane.ch/r?x=1", "https://orvane.ch/r#top", "https://user@orvane.ch/r"]:
            with self.subTest(given):
                with self.assertRaises(release.ReleaseError):
                    release.release_base_url(given)


class Manifest(unittest.TestCase):
    def test_shape(self):
        zurich = datetime.timezone(datetime.timedelta(hours=2))
        document = release.manifest(
            "3.2.2", "• a", datetime.datetime(2026, 6, 1, 12, 30, 5, tzinfo=zurich), "linux-x86_64",
            "https://orvane.ch/r/orvane-3.2.2-linux-x86_64.tar.gz", b"untrusted comment: x\nRWQ\n",
        )
        self.assertEqual(document["pub_date"], "2026-06-01T10:30:05Z")
        self.assertEqual(list(document), ["version", "notes", "pub_date", "platforms"])
        entry = document["platforms"]["linux-x86_64"]
        self.assertEqual(entry["url"], "https://orvane.ch/r/orvane-3.2.2-linux-x86_64.tar.gz")
        self.assertEqual(base64.b64decode(entry["signature"]), b"untrusted comment: x\nRWQ\n")

    def test_package_names(self):
        self.assertEqual(release.package_names("3.2.2", "x86_64"),
                         ("orvane-3.2.2-linux-x86_64.tar.gz", "orvane_3.2.2_amd64.deb"))
        self.assertEqual(release.package_names("3.2.2", "aarch64"),
                         ("orvane-3.2.2-linux-aarch64.tar.gz", "orvane_3.2.2_arm64.deb"))


@unittest.skipUnless(shutil.which("minisign"), "minisign is not installed")
class SigningRun(unittest.TestCase):
    """The script as `make release` runs it, with a key made for this test."""

    def setUp(self):
        self.dir = Path(tempfile.mkdtemp(prefix="orvane-release-test-"))
        self.addCleanup(shutil.rmtree, self.dir)
        self.dist = self.dir / "dist"
        self.dist.mkdir()
        self.tarball = self.dist / "orvane-3.2.2-linux-x86_64.tar.gz"
        self.deb = self.dist / "orvane_3.2.2_amd64.deb"
        self.tarball.write_bytes(os.urandom(200_000))
        self.deb.write_bytes(os.urandom(150_000))
        (self.dir / "VERSION").write_text("3.2.2\n")
        (self.dir / "CHANGELOG.md").write_text(CHANGELOG)
        self.public, self.secret = self.dir / "test.pub", self.dir / "test.key"
        subprocess.run(["minisign", "-G", "-W", "-p", str(self.public), "-s", str(self.secret)],
                       check=True, capture_output=True)

    def pubkey(self) -> str:
        return base64.b64encode(self.public.read_bytes()).decode("ascii")

    def run_release(self, *, key=True, url="https://orvane.ch/releases/", changelog=None, pubkey=None):
        env = {k: v for k, v in os.environ.items() if not k.startswith("ORVANE_")}
        if key:
            env["ORVANE_SIGNING_KEY"] = str(self.secret)
        if url is not None:
            env["ORVANE_RELEASE_URL"] = url
        if changelog is not None:
            (self.dir / "CHANGELOG.md").write_text(changelog)
        return subprocess.run(
            [sys.executable, str(HERE.parent / "release.py"), "sign", "--dist", str(self.dist),
             "--version-file", str(self.dir / "VERSION"), "--changelog", str(self.dir / "CHANGELOG.md"),
             "--machine", "x86_64", "--pubkey", pubkey or self.pubkey()],
            env=env, capture_output=True, text=True, stdin=subprocess.DEVNULL, timeout=60,
        )

    def verify(self, file: Path, signature: Path) -> bool:
        result = subprocess.run(["minisign", "-V", "-p", str(self.public), "-m", str(file), "-x", str(signature)],
                                capture_output=True)
        return result.returncode == 0

    def test_signs_both_packages_and_writes_the_manifest(self):
        result = self.run_release()
        self.assertEqual(result.returncode, 0, result.stderr)
        document = json.loads((self.dist / "latest.json").read_text(encoding="utf-8"))
        self.assertEqual(document["version"], "3.2.2")
        self.assertTrue(document["notes"].startswith("• search: navigation au clavier"))
        pub_date = datetime.datetime.strptime(document["pub_date"], "%Y-%m-%dT%H:%M:%SZ").replace(tzinfo=datetime.timezone.utc)
        self.assertLess(abs((datetime.datetime.now(datetime.timezone.utc) - pub_date).total_seconds()), 300)
        self.assertEqual(list(document["platforms"]), ["linux-x86_64"])
        entry = document["platforms"]["linux-x86_64"]
        self.assertEqual(entry["url"], "https://orvane.ch/releases/orvane-3.2.2-linux-x86_64.tar.gz")

        tarball_sig = self.dist / (self.tarball.name + ".minisig")
        deb_sig = self.dist / (self.deb.name + ".minisig")
        self.assertEqual(base64.b64decode(entry["signature"], validate=True), tarball_sig.read_bytes())
        self.assertTrue(self.verify(self.tarball, tarball_sig))
        self.assertTrue(self.verify(self.deb, deb_sig))
        # The signature binds the bytes: one changed byte no longer verifies.
        data = bytearray(self.tarball.read_bytes())
        data[1000] ^= 0x01
        self.tarball.write_bytes(bytes(data))
        self.assertFalse(self.verify(self.tarball, tarball_sig))

    def test_refusals_leave_nothing_behind(self):
        cases = [
            ("no key", dict(key=False), "ORVANE_SIGNING_KEY"),
            ("no address", dict(url=None), "ORVANE_RELEASE_URL"),
            ("plain http", dict(url="http://orvane.ch/releases"), "https://"),
            ("changelog of another version", dict(changelog=CHANGELOG.replace("[3.2.2]", "[3.3.0]")),
             "newest release of CHANGELOG.md is 3.3.0"),
        ]
        for name, options, message in cases:
            with self.subTest(name):
                result = self.run_release(**options)
                self.assertEqual(result.returncode, 2)
                self.assertIn("make release:", result.stderr)
                self.assertIn(message, result.stderr)
                self.assertEqual(sorted(p.name for p in self.dist.iterdir()), sorted([self.tarball.name, self.deb.name]))

    def test_a_key_other_than_the_packaged_one_is_refused(self):
        other_public, other_secret = self.dir / "other.pub", self.dir / "other.key"
        subprocess.run(["minisign", "-G", "-W", "-p", str(other_public), "-s", str(other_secret)],
                       check=True, capture_output=True)
        for name, pubkey in [("another key", base64.b64encode(other_public.read_bytes()).decode()),
                             ("not base64", "pas une clé")]:
            with self.subTest(name):
                result = self.run_release(pubkey=pubkey)
                self.assertEqual(result.returncode, 2)
                self.assertIn("does not verify with the public key the shell was built with", result.stderr)
                self.assertEqual(sorted(p.name for p in self.dist.iterdir()), sorted([self.tarball.name, self.deb.name]))

    def test_channel_of_the_packaged_shell(self):
        env = {k: v for k, v in os.environ.items() if not k.startswith("ORVANE_")}
        env.update(ORVANE_SIGNING_KEY=str(self.secret), ORVANE_RELEASE_URL="https://orvane.ch/releases/")
        script = str(HERE.parent / "release.py")
        endpoint = subprocess.run([sys.executable, script, "endpoint"], env=env, capture_output=True, text=True, check=True)
        self.assertEqual(endpoint.stdout, "https://orvane.ch/releases/latest.json\n")
        pubkey = subprocess.run([sys.executable, script, "pubkey"], env=env, capture_output=True, text=True,
                                stdin=subprocess.DEVNULL, check=True)
        self.assertEqual(pubkey.stdout.strip(), self.pubkey())

    def test_a_missing_package_is_refused(self):
        self.deb.unlink()
        result = self.run_release()
        self.assertEqual(result.returncode, 2)
        self.assertIn("orvane_3.2.2_amd64.deb is missing", result.stderr)
        self.assertFalse((self.dist / "latest.json").exists())


if __name__ == "__main__":
    unittest.main()
