// Pathlark's hot key in VS Code: opens the file named at the cursor, or by
// the text selected on one line, as the add-in finds it. The editor's text
// goes to pathlark as it stands, saved or not. When the name has several
// matches, a quick pick offers them, and the one picked is opened with
// --match.
'use strict';
const vscode = require('vscode');
const { spawn } = require('child_process');
const fs = require('fs');
const path = require('path');

// Runs pathlark with the text on standard input: { status, lines, messages }.
function run(program, args, text, cwd) {
  return new Promise((resolve) => {
    const child = spawn(program, args, { cwd, stdio: ['pipe', 'pipe', 'pipe'] });
    let out = '';
    let err = '';
    child.stdout.on('data', (data) => (out += data));
    child.stderr.on('data', (data) => (err += data));
    child.on('error', (error) => resolve({ status: -1, lines: [], messages: [error.message] }));
    child.on('close', (status) => {
      const split = (text) => text.split('\n').filter((line) => line !== '');
      resolve({ status, lines: split(out), messages: split(err) });
    });
    child.stdin.on('error', () => {});
    child.stdin.end(text);
  });
}

// The project for %PROJECTDIR%: the nearest .dpr or .dpk in the file's
// folder or a folder above it, else the file itself (its folder counts).
function project(file) {
  for (let folder = path.dirname(file); ; folder = path.dirname(folder)) {
    let names = [];
    try {
      names = fs.readdirSync(folder).sort();
    } catch (error) {}
    const found = names
      .filter((name) => /\.dp[rk]$/i.test(name))
      .map((name) => path.join(folder, name))
      .find((name) => {
        try {
          return fs.statSync(name).isFile();
        } catch (error) {
          return false; // gone, a dangling link or a loop of links
        }
      });
    if (found) {
      return found;
    }
    if (path.dirname(folder) === folder) {
      return file;
    }
  }
}

// Columns count characters from 1; VS Code counts UTF-16 code units from 0.
function column(line, character) {
  return [...line.slice(0, character)].length + 1;
}

async function open() {
  const editor = vscode.window.activeTextEditor;
  if (!editor) {
    return;
  }
  const document = editor.document;
  const folder = vscode.workspace.workspaceFolders?.[0]?.uri.fsPath ?? process.cwd();
  // an editor without a file goes by a name in the workspace's folder
  const file = document.isUntitled ? path.join(folder, 'unnamed') : document.uri.fsPath;
  const selection = editor.selection;
  const cursor = selection.active;
  let at = `${file}:${cursor.line + 1}:${column(document.lineAt(cursor.line).text, cursor.character)}`;
  if (!selection.isEmpty && selection.start.line === selection.end.line) {
    const text = document.lineAt(selection.start.line).text;
    at = `${file}:${selection.start.line + 1}:${column(text, selection.start.character)}-` +
         `${column(text, selection.end.character) - 1}`;
  }
  const program = vscode.workspace.getConfiguration('pathlark').get('command') || 'pathlark';
  const args = ['open', '--stdin', '--at', at, '--project', project(file)];
  const text = document.getText();
  const cwd = path.dirname(file);
  const all = await run(program, args.concat('--all'), text, cwd);
  let result = all;
  if (all.status === 0 && all.lines.length === 1) {
    // the hot key's own way: the history keeps the folder
    result = await run(program, args, text, cwd);
  } else if (all.status === 0 && all.lines.length > 1) {
    const picked = await vscode.window.showQuickPick(
      all.lines.map((match, index) => ({ label: path.basename(match), description: match, index })),
      { placeHolder: 'Open which file?' });
    if (!picked) {
      return;
    }
    result = await run(program, args.concat('--match', String(picked.index + 1)), text, cwd);
  }
  if (result.status === 0 && result.lines.length > 0) {
    const found = await vscode.workspace.openTextDocument(result.lines[result.lines.length - 1]);
    await vscode.window.showTextDocument(found);
    if (result.messages.length > 0) {
      vscode.window.showWarningMessage(result.messages.join(' '));
    }
  } else {
    vscode.window.showErrorMessage(result.messages.join(' ') || 'pathlark failed');
  }
}

function activate(context) {
  context.subscriptions.push(vscode.commands.registerCommand('pathlark.open', open));
}

function deactivate() {}

module.exports = { activate, deactivate };
