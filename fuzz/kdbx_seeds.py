#!/usr/bin/python3
"""The seeds of fuzz/kdbx_fuzz.cpp: the outside writers' fixtures with a derivation cheap
enough for fuzzing (Argon2 one pass over 8 KiB, AES-KDF one round), password "pass".
Usage: kdbx_seeds.py FIXTURE_DIR fuzz/corpus/kdbx"""
import os, shutil, sys
from pykeepass import PyKeePass
src, out = sys.argv[1], sys.argv[2]  # the fixtures tests/fixtures/kdbx/make_fixtures.py makes; fuzz/corpus/kdbx
def cheap(name, target, cipher=None, chacha_iv=False):
    kp = PyKeePass(os.path.join(src, name), password="pass", keyfile=os.path.join(src, "keyfile.key") if name == "keyfile.kdbx" else None)
    h = kp.kdbx.header.value
    if h.major_version == 4:
        d = h.dynamic_header.kdf_parameters.data.dict
        d['I'].value = 1
        d['M'].value = 8 * 1024
        d['P'].value = 1
        if cipher:
            h.dynamic_header.cipher_id.data = cipher
        if chacha_iv:
            h.dynamic_header.encryption_iv.data = os.urandom(12)
    else:
        h.dynamic_header.transform_rounds.data = 1
    del kp.kdbx.header["data"]
    kp.save(os.path.join(out, target))
cheap("pykeepass.kdbx", "kdbx4_aes_argon2d.kdbx")
cheap("twofish.kdbx", "kdbx4_twofish.kdbx")
cheap("pykeepass.kdbx", "kdbx4_chacha20.kdbx", cipher="chacha20", chacha_iv=True)
cheap("keepassxc.kdbx", "kdbx31_aes_aeskdf_salsa20.kdbx")

# KDBX 3.1 keeps the header's SHA-256 in the XML: set it for the header just written.
import base64, hashlib, struct
path = os.path.join(out, "kdbx31_aes_aeskdf_salsa20.kdbx")
data = open(path, "rb").read()
at = 12
while True:
    field, size = data[at], struct.unpack("<H", data[at + 1:at + 3])[0]
    at += 3 + size
    if field == 0:
        break
kp = PyKeePass(path, password="pass")
kp.tree.find("Meta/HeaderHash").text = base64.b64encode(hashlib.sha256(data[:at]).digest()).decode()
kp.save()
assert open(path, "rb").read()[:at] == data[:at]
