// Parses every recorded statement (one JSON string per line) as T-SQL and
// fails when any does not parse: what we send to SQL Server must be valid.
'use strict';
const fs = require('fs');
const path = require('path');

const toolDir = process.env.ORVEL_SQLCHECK_DIR || path.join(__dirname, '..', '..', '.tools', 'sqlcheck');
const { Parser } = require(path.join(toolDir, 'node_modules', 'node-sql-parser'));
const parser = new Parser();

// The T-SQL grammar reads unknown words as variable assignments, so a
// statement only passes when it parses to the kind its first keyword names.
const kinds = { select: 'select', with: 'select', insert: 'insert', update: 'update', delete: 'delete',
  create: 'create', drop: 'drop', exec: 'exec', execute: 'exec', alter: 'alter', if: 'if' };

function checkStatement(sql) {
  const first = (sql.trim().match(/^[A-Za-z]+/) || [''])[0].toLowerCase();
  const expected = kinds[first];
  if (!expected) return `comando "${first}" não esperado`;
  let ast;
  try {
    ast = parser.astify(sql, { database: 'transactsql' });
  } catch (e) {
    return String(e.message).split('\n')[0];
  }
  const statements = Array.isArray(ast) ? ast : [ast];
  if (statements.length !== 1) return `${statements.length} comandos em um`;
  const type = statements[0].type || (statements[0].stmt && statements[0].stmt.type);
  return type === expected ? null : `lido como "${type}", esperado "${expected}"`;
}

const file = process.argv[2];
const lines = fs.readFileSync(file, 'utf8').split('\n').filter((l) => l.trim() !== '');
let failures = 0;
for (const line of lines) {
  const sql = JSON.parse(line);
  const problem = checkStatement(sql);
  if (problem) {
    failures++;
    console.log('NÃO É T-SQL VÁLIDO:\n  ' + sql.replace(/\n/g, '\n  ') + '\n  ' + problem);
  }
}
console.log(`${lines.length - failures} passed, ${failures} failed`);
process.exit(failures === 0 && lines.length > 0 ? 0 : 1);
