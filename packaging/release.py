#!/usr/bin/env python3
"""Signs the Linux packages and writes the update manifest `latest.json`.

    release.py check       the signing key and the release address are set
    release.py endpoint    the manifest address the release's shell is built with
    release.py pubkey      the public key of the signing key, as the shell's build takes it
    release.py sign --dist D --version-file F --changelog C --pubkey K

The key is a minisign secret key file named by ORVANE_SIGNING_KEY (never kept in the
repository); ORVANE_RELEASE_URL is the HTTPS folder the files will be published in.
"""

from __future__ import annotations

import argparse
import base64
import datetime
import json
import os
import re
import shutil
import subprocess
import sys
import tempfile
from pathlib import Path
from urllib.parse import urlsplit

# "## [3.2.2](https://…) (2026-06-01)": the heading of a release in CHANGELOG.md.
RELEASE_HEADING = re.compile(r"^## \[([^\]\n]+)\]\(([^()\s]*)\)[ \t]+\((\d{4}-\d{2}-\d{2})\)[ \t]*$")
VERSION = re.compile(r"^\d+\.\d+\.\d+$")
# The platform key the shell looks up for this machine.
PLATFORMS = {"x86_64": "linux-x86_64", "aarch64": "linux-aarch64"}


class ReleaseError(Exception):
    """A release that cannot be made; the message says what to fix."""


def newest_release(changelog: str) -> tuple[str, str] | None:
    """Version and Markdown body of the first release of the changelog, or None."""
    version = None
    body: list[str] = []
    for line in changelog.splitlines():
        heading = RELEASE_HEADING.match(line)
        if heading:
            if version is not None:
                break
            version = heading.group(1).strip()
        elif version is not None:
            body.append(line)
    if version is None:
        return None
    return version, "\n".join(body)


def clean_entry(text: str) -> str:
    """An entry's words: commit and issue references go, links and bold keep their text."""
    text = re.sub(r"\s*\(\[[0-9a-f]{7,40}\]\([^)]*\)\)", "", text, flags=re.I)
    text = re.sub(r"\s*\(\[#\d+\]\([^)]*\)\)", "", text)
    text = re.sub(r"\s*\(#\d+\)", "", text)
    text = re.sub(r"\[([^\]]*)\]\([^)]*\)", r"\1", text)
    text = re.sub(r"\*\*(.+?)\*\*", r"\1", text)
    return text.strip()


def plain_notes(body: str) -> str:
    """The release's entries as plain lines, in their order; headings and blank lines dropped."""
    entries = []
    for line in body.splitlines():
        item = re.match(r"^\s*[*-]\s+(.*)$", line)
        if item:
            entry = clean_entry(item.group(1))
            if entry:
                entries.append("• " + entry)
    return "\n".join(entries)


def release_notes(changelog: str, version: str) -> str:
    release = newest_release(changelog)
    if release is None:
        raise ReleaseError("CHANGELOG.md has no release heading such as '## [1.2.3](link) (2026-01-31)'")
    if release[0] != version:
        raise ReleaseError(f"the newest release of CHANGELOG.md is {release[0]}, the build is {version}")
    return plain_notes(release[1])


def release_base_url(url: str | None) -> str:
    """The publication folder, without a trailing '/'; only HTTPS, as the updater requires."""
    if not url:
        raise ReleaseError("set ORVANE_RELEASE_URL to the HTTPS folder the files are published in")
    parts = urlsplit(url)
    if parts.scheme != "https" or not parts.hostname or parts.query or parts.fragment or parts.username:
        raise ReleaseError(f"ORVANE_RELEASE_URL must be a plain https:// address, not {url!r}")
    return url.rstrip("/")


def signing_key(path: str | None) -> Path:
    if not path:
        raise ReleaseError("set ORVANE_SIGNING_KEY to the minisign secret key file (kept outside the repository)")
    key = Path(path)
    if not key.is_file() or not os.access(key, os.R_OK):
        raise ReleaseError(f"ORVANE_SIGNING_KEY names no readable file: {path}")
    return key


def manifest(version: str, notes: str, pub_date: datetime.datetime, platform: str, url: str, minisig: bytes) -> dict:
    """The update manifest; `signature` is the .minisig file's text in base64."""
    return {
        "version": version,
        "notes": notes,
        "pub_date": pub_date.astimezone(datetime.timezone.utc).strftime("%Y-%m-%dT%H:%M:%SZ"),
        "platforms": {
            platform: {"url": url, "signature": base64.b64encode(minisig).decode("ascii")},
        },
    }


def package_names(version: str, machine: str) -> tuple[str, str]:
    deb_arch = {"x86_64": "amd64", "aarch64": "arm64"}[machine]
    return f"orvane-{version}-linux-{machine}.tar.gz", f"orvane_{version}_{deb_arch}.deb"


def sign(key: Path, file: Path) -> bytes:
    """Signs `file` beside itself with minisign and answers the signature file's bytes."""
    signature = file.with_name(file.name + ".minisig")
    signature.unlink(missing_ok=True)
    # A password-protected key asks for its password on the terminal.
    subprocess.run(["minisign", "-S", "-s", str(key), "-m", str(file), "-x", str(signature)], check=True)
    return signature.read_bytes()


def public_key(key: Path) -> str:
    """base64 of the minisign public key file of `key`: the form the shell is built with."""
    with tempfile.TemporaryDirectory() as folder:
        public = Path(folder) / "key.pub"
        # A password-protected key asks for its password on the terminal.
        subprocess.run(["minisign", "-R", "-s", str(key), "-p", str(public)], check=True, stdout=subprocess.DEVNULL)
        return base64.b64encode(public.read_bytes()).decode("ascii")


def verify(pubkey: str, file: Path) -> bool:
    """Whether `file`'s signature verifies with the public key the shell was built with."""
    with tempfile.TemporaryDirectory() as folder:
        public = Path(folder) / "key.pub"
        try:
            public.write_bytes(base64.b64decode(pubkey, validate=True))
        except ValueError:
            return False
        result = subprocess.run(["minisign", "-V", "-q", "-p", str(public), "-m", str(file),
                                 "-x", str(file.with_name(file.name + ".minisig"))], capture_output=True)
        return result.returncode == 0


def check_environment() -> tuple[Path, str]:
    key = signing_key(os.environ.get("ORVANE_SIGNING_KEY"))
    base = release_base_url(os.environ.get("ORVANE_RELEASE_URL"))
    if shutil.which("minisign") is None:
        raise ReleaseError("minisign is not installed (scripts/setup installs it)")
    return key, base


def make_release(dist: Path, version_file: Path, changelog: Path, machine: str, pubkey: str) -> Path:
    key, base = check_environment()
    version = version_file.read_text(encoding="utf-8").strip()
    if not VERSION.match(version):
        raise ReleaseError(f"unreadable version {version!r} in {version_file}")
    if not changelog.is_file():
        raise ReleaseError(f"{changelog} is missing: the release notes come from its newest release")
    notes = release_notes(changelog.read_text(encoding="utf-8"), version)
    tarball, deb = (dist / name for name in package_names(version, machine))
    for package in (tarball, deb):
        if not package.is_file():
            raise ReleaseError(f"{package} is missing (make package)")
    tarball_signature = sign(key, tarball)
    sign(key, deb)
    # The packaged shell accepts only what its own key verifies: a release signed with another
    # key would be refused by every installation.
    for package in (tarball, deb):
        if not verify(pubkey, package):
            for signed in (tarball, deb):
                signed.with_name(signed.name + ".minisig").unlink(missing_ok=True)
            raise ReleaseError(f"the signature of {package.name} does not verify with the public key the shell was built with")
    document = manifest(
        version,
        notes,
        datetime.datetime.now(datetime.timezone.utc),
        PLATFORMS[machine],
        f"{base}/{tarball.name}",
        tarball_signature,
    )
    target = dist / "latest.json"
    target.write_text(json.dumps(document, ensure_ascii=False, indent=2) + "\n", encoding="utf-8")
    return target


def main(argv: list[str]) -> int:
    parser = argparse.ArgumentParser(prog="release.py")
    commands = parser.add_subparsers(dest="command", required=True)
    commands.add_parser("check")
    commands.add_parser("endpoint")
    commands.add_parser("pubkey")
    signer = commands.add_parser("sign")
    signer.add_argument("--dist", type=Path, required=True)
    signer.add_argument("--version-file", type=Path, required=True)
    signer.add_argument("--changelog", type=Path, required=True)
    signer.add_argument("--machine", default=os.uname().machine, choices=sorted(PLATFORMS))
    signer.add_argument("--pubkey", required=True, help="base64 of the public key file the shell was built with")
    args = parser.parse_args(argv)
    try:
        if args.command == "check":
            check_environment()
        elif args.command == "endpoint":
            print(release_base_url(os.environ.get("ORVANE_RELEASE_URL")) + "/latest.json")
        elif args.command == "pubkey":
            print(public_key(check_environment()[0]))
        else:
            target = make_release(args.dist, args.version_file, args.changelog, args.machine, args.pubkey)
            print(f"release: {target}")
    except ReleaseError as error:
        print(f"make release: {error}", file=sys.stderr)
        return 2
    except subprocess.CalledProcessError as error:
        print(f"make release: signing failed ({error})", file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
