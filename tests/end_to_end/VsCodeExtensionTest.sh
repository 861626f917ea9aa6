# editors/vscode/extension.js, run by Node with a stand-in of the editor's
# `vscode` module that records what the extension shows and opens: the
# unsaved text's name opened; a failure shows pathlark's message and opens
# nothing; a quote, a dollar or a backquote in the path does no harm; a
# selection on one line is sent as it stands, the project above the file
# makes %PROJECTDIR%, and of two matches the one picked in the quick pick is
# opened, the history left alone; a .dpr link that loops is passed over.
source "$(dirname "${BASH_SOURCE[0]}")/ShellTesting.sh"

command -v node >/dev/null || skip "node not found"
make_editor_project
mkdir -p "$work/modules/vscode"
cat >"$work/modules/vscode/index.js" <<'JS'
const state = { editor: undefined, answer: undefined, shown: [], picks: [], commands: {} };
module.exports = {
  state,
  window: {
    get activeTextEditor() { return state.editor; },
    showQuickPick: async (items) => {
      state.picks.push(items.map((item) => item.description));
      return items[state.answer];
    },
    showTextDocument: async (document) => state.shown.push('opened ' + document.fileName),
    showErrorMessage: (message) => state.shown.push('error ' + message),
    showWarningMessage: (message) => state.shown.push('warning ' + message),
  },
  workspace: {
    workspaceFolders: undefined,
    getConfiguration: () => ({ get: () => undefined }),
    openTextDocument: async (fileName) => ({ fileName }),
  },
  commands: { registerCommand: (name, run) => { state.commands[name] = run; return {}; } },
};
JS
cat >"$work/drive.js" <<'JS'
const vscode = require('vscode');
const fs = require('fs');
const extension = require(process.env.EXTENSION);
extension.activate({ subscriptions: [] });
const position = (line, character) => ({ line, character });
// An editor on the file holding the text, with the selection from start to
// end (both [line, character]).
function editor(fileName, text, start, end = start) {
  const lines = text.split('\n');
  return {
    document: {
      isUntitled: false,
      uri: { fsPath: fileName },
      getText: () => text,
      lineAt: (line) => ({ text: lines[line] }),
    },
    selection: {
      active: position(...end), start: position(...start), end: position(...end),
      isEmpty: start[0] === end[0] && start[1] === end[1],
    },
  };
}
(async () => {
  const project = process.env.PROJECT;
  const runs = [
    // Line 2 of App.dpr becomes "uses Unsaved;" in the editor only.
    [editor(project + '/App.dpr', 'program App;\nuses Unsaved;\n', [1, 7])],
    [editor(project + '/App.dpr', 'program App;\nuses Saved;\n', [0, 2])],
    [editor(process.env.QUOTED, 'program App;\nuses Saved;\n', [1, 6])],
    // defs.inc selected in {$i defs.inc}; the identifier alone gives defs.pas.
    [editor(project + '/src/Main.pas', fs.readFileSync(project + '/src/Main.pas', 'utf8'), [1, 4], [1, 12])],
    [editor(project + '/src/Main.pas', fs.readFileSync(project + '/src/Main.pas', 'utf8'), [2, 6]), 1],
  ];
  for (const [current, answer] of runs) {
    vscode.state.editor = current;
    vscode.state.answer = answer;
    await vscode.state.commands['pathlark.open']();
    vscode.state.shown.push('--');
  }
  vscode.state.shown.push(...vscode.state.picks.map((pick) => 'offered ' + pick.join(' ')));
  fs.writeFileSync(process.env.RESULT, vscode.state.shown.join('\n') + '\n');
})();
JS
# A link that loops, named as a project beside the sources, is no project:
# the search for one goes on above it.
ln -s loop.dpr "$work/project/src/loop.dpr"
quoted="$work/project/it's \$HOME \`App\`.dpr"
cp "$work/project/App.dpr" "$quoted"
(cd "$work/project" && NODE_PATH="$work/modules" EXTENSION="$PATHLARK_SOURCE_DIR/editors/vscode/extension.js" \
    PROJECT="$work/project" QUOTED="$quoted" RESULT="$work/result" node "$work/drive.js") >"$work/node.log" 2>&1 ||
    cat "$work/node.log" >&2
p="$work/project"
expect_eq "what the extension showed and opened" "opened $p/lib/Unsaved.pas
--
error pathlark: \"program\" not found
--
opened $p/lib/Saved.pas
--
opened $p/defs.inc
--
opened $p/lib2/Twice.pas
--
offered $p/lib/Twice.pas $p/lib2/Twice.pas" "$(cat "$work/result" 2>/dev/null)"
expect_eq "the history keeps what the hot key opened, not the pick" "defs.inc
Saved
Unsaved" "$(history_names)"
finish
