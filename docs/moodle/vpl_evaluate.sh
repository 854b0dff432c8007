#!/bin/sh
# VPL's evaluation script for an answer to a scheduler exercise. Execution
# files: this script and the exercise, exercise.scenario (write one per
# student with --generate --class, or one for all). The student submits
# answer.tsv in any of the three forms. VPL runs this script, then the
# vpl_execution it writes, and takes the grade from the last "Grade :=>>"
# line; the tool's status is 0 for every answer.
cat >vpl_execution <<'SCRIPT'
#!/bin/sh
exec scheduler-replay exercise.scenario --expect answer.tsv --result vpl --max-grade 10
SCRIPT
chmod +x vpl_execution
