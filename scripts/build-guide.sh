#!/usr/bin/env bash
# Converts the Korean user guide docs/ko/사용설명서.md into one self-contained HTML file,
# OUTPUT_DIR/사용설명서.html (default: the build folder's guide/), with Debian's cmark-gfm. The
# pictures the guide shows (../NAME.png, beside the guide's folder in docs/) are embedded as data:
# URIs, so the file needs nothing beside it and opens from anywhere, an installed program's folder
# included. Needs cmark-gfm (scripts/install-deps.sh installs it); prints the file written.
#   scripts/build-guide.sh [OUTPUT_DIR]
# shellcheck source=scripts/lib.sh
source "$(dirname "$0")/lib.sh"
guide=$root/docs/ko/사용설명서.md
pictures=$root/docs
out_dir=${1:-$build/guide}
out=$out_dir/사용설명서.html

command -v cmark-gfm >/dev/null || fail "cmark-gfm is missing: run scripts/install-deps.sh"
[ -f "$guide" ] || fail "no guide at $guide"
[ -e "$out" ] && [ ! -f "$out" ] && fail "$out exists and is not a regular file; left alone"
mkdir -p "$out_dir"

# Every src="../NAME.png" of a line becomes the picture's bytes; any other picture is refused, so
# that nothing the HTML shows depends on a file that is not in it.
embed_pictures() {
    local line rest before name
    while IFS= read -r line || [ -n "$line" ]; do
        rest=$line
        while [[ $rest == *'<img src="'* ]]; do
            before=${rest%%'<img src="'*}
            rest=${rest#*'<img src="'}
            name=${rest%%'"'*}
            rest=${rest#*'"'}
            [[ $name =~ ^\.\./[A-Za-z0-9._-]+\.png$ ]] || fail "picture outside docs/: $name"
            [ -f "$pictures/${name#../}" ] || fail "picture missing: docs/${name#../}"
            printf '%s<img src="data:image/png;base64,' "$before"
            base64 -w0 "$pictures/${name#../}"
            printf '"'
        done
        printf '%s\n' "$rest"
    done
}

title=$(sed -n '1s/^# //p' "$guide")
body=$(mktemp "$out_dir/.guide-XXXXXX")
trap 'rm -f "$body" "$body.html"' EXIT
# --unsafe keeps the guide's own anchors (<a id="…">); the guide is ours, not outside input.
cmark-gfm --unsafe --extension table --extension autolink "$guide" | embed_pictures >"$body"
{
    cat <<EOF
<!DOCTYPE html>
<html lang="ko">
<head>
<meta charset="utf-8">
<meta name="viewport" content="width=device-width, initial-scale=1">
<title>$title</title>
<style>
body { margin: 0; background: #f4f5f7; color: #1d1f23;
  font: 15px/1.65 "Malgun Gothic", "맑은 고딕", "Noto Sans CJK KR", "Apple SD Gothic Neo", sans-serif; }
main { max-width: 60em; margin: 0 auto; padding: 1.5em 2.5em 4em; background: #fff; }
h1 { font-size: 1.9em; border-bottom: 3px solid #2f5d9a; padding-bottom: .3em; }
h2 { font-size: 1.45em; margin-top: 2.2em; border-bottom: 1px solid #cfd6e0; padding-bottom: .2em; color: #23487a; }
h3 { font-size: 1.15em; margin-top: 1.8em; }
a { color: #1f5fbf; }
img { max-width: 100%; height: auto; border: 1px solid #cfd6e0; box-shadow: 0 1px 4px rgba(0,0,0,.12); }
table { border-collapse: collapse; margin: 1em 0; width: 100%; }
th, td { border: 1px solid #cfd6e0; padding: .4em .6em; vertical-align: top; text-align: left; }
th { background: #eef2f7; }
code { font-family: Consolas, "D2Coding", monospace; font-size: .92em; background: #eef1f5; padding: .05em .3em; border-radius: 3px; }
pre { background: #1f2430; color: #e7e9ee; padding: .8em 1em; overflow-x: auto; border-radius: 4px; }
pre code { background: none; color: inherit; padding: 0; }
@media print { body { background: #fff; } main { max-width: none; padding: 0; } }
</style>
</head>
<body>
<main>
EOF
    cat "$body"
    printf '</main>\n</body>\n</html>\n'
} >"$body.html"
chmod 644 "$body.html"
mv -f "$body.html" "$out"
echo "$out"
