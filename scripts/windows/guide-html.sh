#!/usr/bin/env bash
# Converts the Korean user guide (Markdown) into one self-contained HTML page for the Windows package:
# cmark-gfm renders it, every picture it shows is embedded (the page is opened from the Start menu,
# with no folder of pictures beside it and no network), headings get the anchors GitHub gives them,
# and a picture that is missing, a picture from the web, a link to a file the package does not carry
# or a link to an anchor that no heading has fails the conversion.
#   guide-html.sh GUIDE.md OUTPUT.html
# shellcheck source=scripts/lib.sh
source "$(dirname "$0")/../lib.sh"
[ $# -eq 2 ] || fail "usage: guide-html.sh GUIDE.md OUTPUT.html"
guide=$(realpath "$1")
output=$(realpath -m "$2")
[ -f "$guide" ] || fail "no guide at $1"
command -v cmark-gfm >/dev/null || fail "cmark-gfm is not installed (scripts/install-deps.sh installs it)"

body=$(mktemp "${TMPDIR:-/tmp}/tavelin-guide-XXXXXX")
trap 'rm -f "$body" "$output.partial"' EXIT
mkdir -p "$(dirname "$output")"
# The guide is the project's own text: raw HTML in it (a <br> in a table cell) is kept.
cmark-gfm --unsafe -e table -e strikethrough -e autolink "$guide" >"$body"
GUIDE_DIR=$(dirname "$guide") perl -CSD -Mutf8 -MMIME::Base64 -e '
use strict;
use warnings;
my $dir = $ENV{GUIDE_DIR};
local $/;
my $html = <STDIN>;
my @errors;

sub plain_text {
    my ($text) = @_;
    $text =~ s/<[^>]*>//g;
    my %entity = (amp => "&", lt => "<", gt => ">", quot => "\"", "#39" => "\x27");
    $text =~ s/&(amp|lt|gt|quot|#39);/$entity{$1}/g;
    return $text;
}
sub url_path {
    my ($url) = @_;
    $url =~ s/&amp;/&/g;
    utf8::encode($url);
    $url =~ s/%([0-9A-Fa-f]{2})/chr(hex($1))/ge;
    utf8::decode($url);
    return $url;
}

# Anchors as GitHub makes them: lower case, punctuation dropped, blanks as hyphens, repeats numbered.
my %ids;
$html =~ s{<h([1-6])>(.*?)</h\1>}{
    my ($level, $inner) = ($1, $2);
    my $id = lc plain_text($inner);
    $id =~ s/[^\w\- ]//g;
    $id =~ s/ /-/g;
    my $unique = $id;
    my $n = 0;
    $unique = $id . "-" . ++$n while exists $ids{$unique};
    $ids{$unique} = 1;
    "<h$level id=\"$unique\">$inner</h$level>"
}gse;

my %types = (png => "image/png", jpg => "image/jpeg", jpeg => "image/jpeg", gif => "image/gif",
             svg => "image/svg+xml", webp => "image/webp");
$html =~ s{(<img\b[^>]*?\bsrc=)(["\x27])(.*?)\2}{
    my ($head, $quote, $src) = ($1, $2, $3);
    my $path = url_path($src);
    my $file = "$dir/$path";
    my ($extension) = $path =~ /\.([A-Za-z]+)$/;
    my $type = defined $extension ? $types{lc $extension} : undef;
    if ($path =~ /^[a-z][a-z0-9+.-]*:/i) {
        push @errors, "the picture $src is not a file beside the guide";
        "$head$quote$src$quote";
    } elsif (!defined $type) {
        push @errors, "the picture $path is of no type a browser shows";
        "$head$quote$src$quote";
    } elsif (!-f $file) {
        push @errors, "the picture $path is missing";
        "$head$quote$src$quote";
    } else {
        open(my $in, "<:raw", $file) or die "$file: $!";
        my $bytes = do { local $/; <$in> };
        close $in;
        "$head$quote" . "data:$type;base64," . encode_base64($bytes, "") . $quote;
    }
}gse;

while ($html =~ /<a\b[^>]*?\bhref=(["\x27])(.*?)\1/gs) {
    my $href = $2;
    if ($href =~ /^#(.*)$/) {
        push @errors, "the link $href leads to no heading" unless exists $ids{url_path($1)};
    } elsif ($href !~ /^(https?|mailto):/i) {
        push @errors, "the link $href leads to a file the package does not carry";
    }
}
if (@errors) {
    print STDERR "guide-html: $_\n" for @errors;
    exit 1;
}

my ($title) = $html =~ m{<h1[^>]*>(.*?)</h1>}s;
$title = defined $title ? plain_text($title) : "Tavelin";
$title =~ s/&/&amp;/g;
$title =~ s/</&lt;/g;
print <<"PAGE";
<!DOCTYPE html>
<html lang="ko">
<head>
<meta charset="utf-8">
<meta name="viewport" content="width=device-width, initial-scale=1">
<title>$title</title>
<style>
body { font-family: "Malgun Gothic", "Apple SD Gothic Neo", "Noto Sans CJK KR", sans-serif; line-height: 1.6;
       max-width: 60rem; margin: 2rem auto; padding: 0 1.5rem; color: #1f2328; }
h1, h2, h3 { line-height: 1.3; }
h2 { border-bottom: 1px solid #d0d7de; padding-bottom: .3rem; margin-top: 2.5rem; }
img { max-width: 100%; border: 1px solid #d0d7de; }
table { border-collapse: collapse; margin: 1rem 0; }
th, td { border: 1px solid #d0d7de; padding: .35rem .7rem; vertical-align: top; }
th { background: #f6f8fa; }
code { font-family: Consolas, "D2Coding", monospace; background: #f6f8fa; padding: .1rem .3rem; }
pre { background: #f6f8fa; padding: .8rem 1rem; overflow-x: auto; }
pre code { padding: 0; }
</style>
</head>
<body>
$html</body>
</html>
PAGE
' <"$body" >"$output.partial" || fail "the guide $1 cannot be converted"
mv "$output.partial" "$output"
