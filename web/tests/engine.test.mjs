// The page's engine (the WebAssembly build, run here by node as the page's worker runs it: one
// instance for every run) against the native varnik-cli on every golden case, every check
// case and every import fixture: the same exit status, stdout, stderr and report files.
// Needs the engine built (scripts/web.sh) and VARNIK_CLI, the native varnik-cli.
import {test} from 'node:test';
import assert from 'node:assert/strict';
import {spawnSync} from 'node:child_process';
import {existsSync, mkdtempSync, readdirSync, readFileSync, rmSync, statSync} from 'node:fs';
import {createRequire} from 'node:module';
import {tmpdir} from 'node:os';
import {dirname, join, resolve} from 'node:path';
import {fileURLToPath} from 'node:url';

const require = createRequire(import.meta.url);
const root = resolve(dirname(fileURLToPath(import.meta.url)), '..', '..');
const fixtures = join(root, 'tests', 'fixtures');
const cli = process.env.VARNIK_CLI || join(root, 'build', 'cli', 'varnik-cli');
const enginePath = join(process.env.VARNIK_WEB_BUILD_DIR || join(root, 'build-web'), 'web', 'varnik-engine.js');
const engine = await require(enginePath)({print: () => {}, printErr: () => {}});

const folders = (parent) =>
    readdirSync(parent).map((name) => join(parent, name)).filter((path) => statSync(path).isDirectory());
// The arguments in a case's file args: split at white space, as run_golden.sh's $(cat args)
// splits them, or one a line (an import fixture's, whose names may hold spaces).
const argsOf = (folder, separator) =>
    existsSync(join(folder, 'args'))
        ? readFileSync(join(folder, 'args'), 'utf8').split(separator).filter((a) => a !== '')
        : [];

function filesOf(folder) {
    const files = {};
    if (existsSync(folder)) {
        for (const name of readdirSync(folder).sort()) {
            if (statSync(join(folder, name)).isFile())
                files[name] = readFileSync(join(folder, name));
        }
    }
    return files;
}

function runNative(folder, args) {
    const out = mkdtempSync(join(tmpdir(), 'varnik-engine-'));
    const result = spawnSync(cli, args.map((a) => (a === '@REPORT' ? join(out, 'report') : a)),
                             {cwd: folder, env: {...process.env, LC_ALL: 'C'}});
    const report = filesOf(join(out, 'report'));
    rmSync(out, {recursive: true, force: true});
    return {status: result.status, out: result.stdout.toString(), err: result.stderr.toString(), report};
}

// An import's arguments less --segment-by, which only import takes (timed aligns sessions whole).
function withoutSegments(args) {
    const at = args.indexOf('--segment-by');
    return at < 0 ? args : [...args.slice(0, at), ...args.slice(at + 2)];
}

let runs = 0;

// The fixture folder's files copied into a folder of the engine's file system, run there.
function runEngine(folder, args) {
    const FS = engine.FS;
    const place = '/case' + ++runs;
    FS.mkdir(place);
    for (const [name, bytes] of Object.entries(filesOf(folder)))
        FS.writeFile(place + '/' + name, bytes);
    FS.chdir(place);
    const report = place + '/.report';
    const result = JSON.parse(engine.runCommand(JSON.stringify(args.map((a) => (a === '@REPORT' ? report : a)))));
    const files = {};
    if (FS.analyzePath(report).exists) {
        for (const name of FS.readdir(report).filter((n) => n !== '.' && n !== '..').sort())
            files[name] = Buffer.from(FS.readFile(report + '/' + name));
    }
    return {...result, report: files};
}

function assertSameRun(folder, args) {
    const expected = runNative(folder, args);
    const got = runEngine(folder, args);
    const label = folder.slice(fixtures.length + 1) + ': ' + args.join(' ');
    assert.equal(got.status, expected.status, label + ': exit status');
    assert.equal(got.out, expected.out, label + ': stdout');
    assert.equal(got.err, expected.err, label + ': stderr');
    assert.deepEqual(Object.keys(got.report), Object.keys(expected.report), label + ': report files');
    for (const name of Object.keys(expected.report))
        assert.ok(expected.report[name].equals(got.report[name]), label + ': ' + name + ' differs');
    return expected;
}

test('every golden and command-line case: the same Notes, messages and report', () => {
    let reports = 0;
    for (const set of ['golden', 'cli', 'examples']) {
        for (const folder of folders(join(fixtures, set))) {
            const args = [...argsOf(folder, /\s+/), '--report-dir', '@REPORT', 'file1.qvf', 'file2.qvf'];
            if (Object.keys(assertSameRun(folder, args).report).length > 0)
                ++reports;
        }
    }
    assert.ok(reports > 20, 'only ' + reports + ' cases wrote a report');
});

test('every check case: the same problems, as text and as JSON', () => {
    for (const folder of folders(join(fixtures, 'check'))) {
        const files = Object.keys(filesOf(folder)).filter((name) => name.endsWith('.qvf'));
        assertSameRun(folder, ['check', ...files]);
        assertSameRun(folder, ['check', '--format', 'json', ...files]);
    }
});

test('every import fixture run timed, and every refused source: the same run and report', () => {
    let reports = 0;
    const importFixtures = join(fixtures, 'import');
    for (const folder of [...folders(importFixtures).filter((f) => !f.endsWith('bad')),
                          ...folders(join(importFixtures, 'bad'))]) {
        const args = ['timed', ...withoutSegments(argsOf(folder, '\n')), '--report-dir', '@REPORT'];
        if (Object.keys(assertSameRun(folder, args).report).length > 0)
            ++reports;
    }
    for (const source of ['worked-example.csv'])
        assertSameRun(join(fixtures, 'timed'), ['timed', source, '--tolerance', '1', '--report-dir', '@REPORT']);
    assert.ok(reports >= 6, 'only ' + reports + ' sources wrote a report');
});
