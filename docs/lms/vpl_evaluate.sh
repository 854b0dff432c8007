#!/bin/bash
# vpl_evaluate.sh for a VPL activity checked by scheduler-replay.
#
# Execution files: this script and the exercise, exercise.scenario (with
# VPL's variations, one VARIATION.scenario per variation identification).
# Requested file: answer.tsv, the student's answer in any form the tool
# reads. VPL runs this script in the submission's folder; it writes
# vpl_execution, which VPL then runs and whose output it reads: comments in
# Russian ("Comment :=>> ...") and, last, "Grade :=>> G" out of the
# activity's maximum grade (VPL_GRADEMAX, else 10). Nothing goes to
# standard error. When the check itself cannot be made (no tool on the
# server, no exercise) vpl_execution says why in a comment and gives no
# grade, so no student is marked for a fault of the set-up.

# VPL keeps the activity's values in vpl_environment.sh beside this script.
if [ -f vpl_environment.sh ]; then
  . ./vpl_environment.sh
fi

exercise=exercise.scenario
problem=
if [ -n "${VPL_VARIATION:-}" ]; then
  case $VPL_VARIATION in
    */* | .* | *[[:cntrl:]]*)
      problem="идентификатор варианта «$VPL_VARIATION» не годится в имя файла" ;;
    *)
      exercise=$VPL_VARIATION.scenario ;;
  esac
fi
max=${VPL_GRADEMAX:-10}
if ! [[ $max =~ ^[0-9]+([.][0-9]+)?$ ]]; then
  problem="наибольшая оценка задания «$max» — не число"
fi

# The values are written into vpl_execution quoted by printf %q, so no
# identification or grade can change what it runs.
{
  echo '#!/bin/bash'
  printf 'exercise=%q\nmax=%q\nproblem=%q\n' "$exercise" "$max" "$problem"
  cat <<'EXECUTION'
comment() {
  local line
  while IFS= read -r line; do
    echo "Comment :=>> $line"
  done <<<"$1"
}
if [ -z "$problem" ] && [ ! -f "$exercise" ]; then
  problem="среди файлов задания нет упражнения $exercise"
fi
if [ -z "$problem" ] && ! command -v scheduler-replay >/dev/null 2>&1; then
  problem="на сервере проверки нет программы scheduler-replay"
fi
if [ -n "$problem" ]; then
  comment "Проверка не выполнена: $problem."
  exit 0
fi
[ -f answer.tsv ] || : >answer.tsv
# The tool's output goes straight to VPL; what it says on standard error
# (only when it cannot check at all) becomes comments.
{ errors=$(scheduler-replay "$exercise" --expect answer.tsv --result vpl --max-grade "$max" 2>&1 1>&3 3>&-); } 3>&1
status=$?
if [ "$status" -ne 0 ]; then
  comment "Проверка не выполнена (код $status): ${errors:-scheduler-replay завершилась с ошибкой}"
fi
exit 0
EXECUTION
} >vpl_execution
chmod +x vpl_execution
