#!/bin/sh
# Joins the parts of a recording into one AVI file, with both voices mixed into one sound track.
#
#   ff.sh FFMPEG VIDEO RECEIVED_SOUND SENT_SOUND TEMPORARY_RESULT FINAL_NAME
#
# A part that is missing is an empty argument. The file takes FINAL_NAME, in the folder of TEMPORARY_RESULT, only when
# it is complete, and never replaces another. The parts are left as they are.
set -eu

[ $# -eq 6 ] || { echo "usage: ff.sh FFMPEG VIDEO RECEIVED_SOUND SENT_SOUND TEMPORARY_RESULT FINAL_NAME" >&2; exit 2; }
ffmpeg=$1 video=$2 received=$3 sent=$4 temporary=$5 name=$6
case $temporary in
*/*) result=${temporary%/*}/$name ;;
*) result=$name ;;
esac

trap 'rm -f -- "$temporary"' EXIT
trap 'exit 1' HUP INT TERM

# The prefix keeps a name with a colon from being read as a protocol.
set --
for part in "$video" "$received" "$sent"; do
    [ -z "$part" ] || set -- "$@" -i "file:$part"
done
# The two sides mostly take turns, so each keeps its full volume.
if [ -n "$received" ] && [ -n "$sent" ]; then
    set -- "$@" -filter_complex 'amix=inputs=2:duration=longest:normalize=0[mix]' -map '0:v?' -map '[mix]'
fi

# Without -xerror, a disk that fills up at the very end counts as a success.
"$ffmpeg" -nostdin -loglevel error -xerror -y "$@" -c:v copy -c:a pcm_s16le -f avi "file:$temporary"

# The parts are deleted next, so the file must be on the disk first.
sync -- "$temporary"
mv -nT -- "$temporary" "$result"
[ ! -e "$temporary" ]
