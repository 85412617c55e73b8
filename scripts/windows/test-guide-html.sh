#!/usr/bin/env bash
# Tests guide-html.sh on small guides of its own (no Wine, no build): a guide with pictures, anchors
# and a table becomes one page holding every picture byte for byte, and each kind of broken guide
# fails, naming its fault, with no page left behind.
# shellcheck source=scripts/lib.sh
source "$(dirname "$0")/../lib.sh"
convert=$root/scripts/windows/guide-html.sh
work=$(mktemp -d "${TMPDIR:-/tmp}/tavelin-test-guide-XXXXXX")
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/docs/ko" "$work/docs/그림"
cp "$root/docs/window.png" "$work/docs/"
cp "$root/docs/window-paste.png" "$work/docs/그림/붙여넣기 화면.png"

cat >"$work/docs/ko/guide.md" <<'MD'
# Tavelin 사용설명서

[설치](#설치와-제거) · [다시](#설치와-제거-1) · [표](#문제-해결-표) · <https://example.invalid/more>

## 설치와 제거

![창](../window.png) ![같은 창](../window.png)

## 설치와 제거

<img src="../그림/붙여넣기 화면.png" alt="붙여넣기">

## 문제 해결 (표)

| 증상 | 확인 |
|---|---|
| "실패" | 암호<br>주소 |
MD
"$convert" "$work/docs/ko/guide.md" "$work/out/사용설명서.html" || fail "a sound guide was not converted"
page=$work/out/사용설명서.html
grep -qF '<title>Tavelin 사용설명서</title>' "$page" || fail "the page's title is not the guide's first heading"
for id in 설치와-제거 설치와-제거-1 문제-해결-표; do
    grep -qF "id=\"$id\"" "$page" || fail "no heading has the anchor $id"
done
grep -qF '<td>암호<br>주소</td>' "$page" || fail "the table or its line break was not kept"
! grep -qE 'src="[^d]' "$page" || fail "a picture is still a file reference"
# Each picture in the page, decoded, is the file it names.
mapfile -t pictures < <(grep -oE 'src="data:image/png;base64,[^"]+"' "$page" |
    sed -E 's/^src="data:image\/png;base64,|"$//g')
[ "${#pictures[@]}" -eq 3 ] || fail "the page holds ${#pictures[@]} pictures, not 3"
for i in 0 1 2; do
    expected=$work/docs/window.png
    [ "$i" -lt 2 ] || expected="$work/docs/그림/붙여넣기 화면.png"
    base64 -d <<<"${pictures[i]}" | cmp -s - "$expected" || fail "picture $((i + 1)) is not $(basename "$expected")"
done
echo "test-guide-html: a guide became one page with its 3 pictures, its anchors and its table"

# Broken guides: the line that breaks it, and what the message names.
cases=(
    '![창](../missing.png)|missing.png is missing'
    '![창](https://example.invalid/a.png)|https://example.invalid/a.png is not a file beside the guide'
    '![창](../window.txt)|window.txt is of no type'
    '[예시](../example.csv)|../example.csv leads to a file'
    '[없는 곳](#없는-제목)|leads to no heading'
)
touch "$work/docs/window.txt" "$work/docs/example.csv"
for case in "${cases[@]}"; do
    line=${case%%|*} expected=${case#*|}
    printf '# 제목\n\n%s\n' "$line" >"$work/docs/ko/broken.md"
    status=0
    "$convert" "$work/docs/ko/broken.md" "$work/out/broken.html" 2>"$work/broken.err" || status=$?
    [ "$status" -ne 0 ] || fail "the guide with \"$line\" was converted"
    grep -qF "$expected" "$work/broken.err" || fail "for \"$line\": $(cat "$work/broken.err")"
    [ -z "$(find "$work/out" -name 'broken*')" ] || fail "the guide with \"$line\" left a page"
done
echo "test-guide-html: ${#cases[@]} broken guides refused, each naming its fault"
