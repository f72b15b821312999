"""The .CFG's text encoding: UTF-8 names come back as written; a CP1251 name whose bytes also
read as GBK needs encoding="cp1251", which reaches the library for that call only."""

import os

import pytest

import velkorn
from conftest import synthesise

# "Омск" in CP1251: two byte pairs that GBK reads as "戊耜".
OMSK_CP1251 = "Омск".encode("cp1251")


def _named(tmp_path, station_bytes):
    cfg, _ = synthesise(tmp_path, "REC", "--fault=AN", "--fault.km=25")
    with open(cfg, "rb") as f:
        text = f.read()
    with open(cfg, "wb") as f:
        f.write(text.replace(b"SUBSTATION_A", station_bytes, 1))
    return cfg


def test_named_encoding_is_used_for_the_call_only(tmp_path):
    cfg = _named(tmp_path, OMSK_CP1251)
    assert velkorn.analyse(cfg).SubStation == "戊耜"
    assert velkorn.read(cfg).text_encoding == "GBK"
    assert velkorn.analyse(cfg, encoding="cp1251").SubStation == "Омск"
    assert "VELKORN_CFG_ENCODING" not in os.environ
    rows = velkorn.analyse_many([cfg], jobs=1, as_frame=False, encoding="CP1251")
    assert rows[0]["SubStation"] == "Омск"
    with pytest.raises(ValueError, match="encoding must be one of"):
        velkorn.analyse(cfg, encoding="koi8-r")


def test_utf8_names_need_nothing_named(tmp_path):
    cfg = _named(tmp_path, "Подстанция Омск".encode("utf-8"))
    result = velkorn.analyse(cfg)
    assert result.SubStation == "Подстанция Омск"
    assert "Подстанция Омск" in result.report_text()
    rec = velkorn.read(cfg)
    assert rec.text_encoding == "UTF-8" and rec.station_name == "Подстанция Омск"
