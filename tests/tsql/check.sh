#!/usr/bin/env bash
# Runs a full demo run with statement recording on, then parses every
# statement in its SQL Server form as T-SQL.
set -euo pipefail
bin="$1"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
here=$(cd "$(dirname "$0")" && pwd)

# The checker itself must reject what is not T-SQL.
echo '"select from where order"' > "$work/bad.jsonl"
if node "$here/sqlcheck.js" "$work/bad.jsonl" > /dev/null; then
  echo "o verificador aceitou um comando inválido" >&2
  exit 1
fi

export ORVEL_RECORD_SQL="$work/statements.jsonl"
"$bin/orvel-fiscal-cli" demo-db --out "$work/demo.db" --month 2026-11 > /dev/null
"$bin/tst_database" > /dev/null
# Block C's fixtures reach the statements the demo month does not (fiscal
# printers end in 2018, the declarant's corrections, profile A).
"$bin/tst_blococ" > /dev/null
"$bin/tst_blococvarejo" > /dev/null
"$bin/tst_blocosde" > /dev/null
"$bin/tst_blocosghk1" > /dev/null
# The register validation's lists, fill and corrections.
"$bin/tst_validacaocadastros" > /dev/null
# The note query's lists, its saves and the move of a document's key.
"$bin/tst_correcaonotas" > /dev/null
# The numbering check, the entry log query and the program version look-up.
"$bin/tst_numeracao" > /dev/null
"$bin/tst_logentrada" > /dev/null
"$bin/tst_versao" > /dev/null
ORVEL_SENHA=demo "$bin/orvel-fiscal-cli" sped-fiscal --database "$work/demo.db" --usuario DEMO \
  --data-nfce emissao --inicio 01/11/2026 --fim 30/11/2026 --inventario A --tipos 00 --pasta "$work/sped" > /dev/null
"$bin/tst_piscofins" > /dev/null
# Block C of the PIS/COFINS file under every regime.
"$bin/tst_piscofins_ac" > /dev/null
"$bin/tst_piscofins_m" > /dev/null
# The PIS/COFINS check report's lists and its union of entries and exits.
"$bin/tst_conferenciapiscofins" > /dev/null
ORVEL_SENHA=demo "$bin/orvel-fiscal-cli" sped-piscofins --database "$work/demo.db" --usuario DEMO \
  --data-nfce emissao --inicio 01/11/2026 --fim 30/11/2026 --pasta "$work/piscofins" > /dev/null
# The Nota da Gente file, and one note read by its key.
ORVEL_SENHA=demo "$bin/orvel-fiscal-cli" nota-da-gente --database "$work/demo.db" --usuario DEMO \
  --inicio 01/11/2026 --fim 30/11/2026 --pasta "$work/ndg" > /dev/null
"$bin/tst_notadagente" > /dev/null
node "$here/sqlcheck.js" "$ORVEL_RECORD_SQL"
