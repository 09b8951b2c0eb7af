// The page in Debian's chromium, opened from the file system: its figures and report files
// are varnik-cli's, byte for byte; a refused pair lists what `check --format json` lists; it
// fetches nothing but its own files; axe finds no accessibility violation.
// Needs the page built (scripts/web.sh) and VARNIK_CLI, the native varnik-cli.
import {after, before, describe, test} from 'node:test';
import assert from 'node:assert/strict';
import {spawnSync} from 'node:child_process';
import {copyFileSync, mkdtempSync, readdirSync, readFileSync, rmSync, writeFileSync} from 'node:fs';
import {createRequire} from 'node:module';
import {tmpdir} from 'node:os';
import {basename, dirname, join, resolve} from 'node:path';
import {fileURLToPath, pathToFileURL} from 'node:url';
import {gzipSync} from 'node:zlib';

const require = createRequire(import.meta.url);
const {chromium} = require('playwright-core');
const {unzipSync, zipSync, strToU8} = require('fflate');

const here = dirname(fileURLToPath(import.meta.url));
const root = resolve(here, '..', '..');
const pageFolder = join(root, 'web', 'page');
const pageUrl = pathToFileURL(join(pageFolder, 'index.html')).href;
const cli = process.env.VARNIK_CLI || join(root, 'build', 'cli', 'varnik-cli');
const scratch = mkdtempSync(join(tmpdir(), 'varnik-web-'));
// The page writes "." decimals; varnik-cli follows the locale, which a test run may set to
// one with a decimal comma.
const cliEnvironment = {...process.env, LC_ALL: 'C'};

// varnik-cli run in a folder holding copies of the sources under their own names, as the
// page runs it: the report folder's files by name.
function cliReport(sources, argsBefore, argsAfter = []) {
    const folder = mkdtempSync(join(scratch, 'cli-'));
    for (const source of sources)
        copyFileSync(source, join(folder, basename(source)));
    const result = spawnSync(cli, [...argsBefore, '--report-dir', 'report', ...argsAfter], {cwd: folder, env: cliEnvironment});
    const files = {};
    for (const name of readdirSync(join(folder, 'report')))
        files[name] = readFileSync(join(folder, 'report', name));
    return {status: result.status, out: result.stdout.toString(), files};
}

let browser;
let context;
const requests = [];

before(async () => {
    browser = await chromium.launch({executablePath: process.env.CHROMIUM || '/usr/bin/chromium',
                                     args: ['--no-sandbox']});
    context = await browser.newContext({acceptDownloads: true});
    context.on('request', (request) => requests.push(request.url()));
});

after(async () => {
    await browser?.close();
    rmSync(scratch, {recursive: true, force: true});
});

async function openPage() {
    const page = await context.newPage();
    await page.goto(pageUrl);
    return page;
}

async function runFiles(page, files, setOptions = async () => {}) {
    await page.setInputFiles('#files', files);
    await setOptions(page);
    await page.focus('#run');
    await page.keyboard.press('Enter');
    await page.waitForFunction(() => document.getElementById('run').disabled === false &&
                                     !document.getElementById('results').hidden,
                               null, {timeout: 120000});
}

async function downloadedReport(page) {
    const [download] = await Promise.all([page.waitForEvent('download'), page.click('#download')]);
    const zip = readFileSync(await download.path());
    const files = {};
    for (const [name, bytes] of Object.entries(unzipSync(new Uint8Array(zip))))
        files[name.replace(/^report\//, '')] = Buffer.from(bytes);
    return files;
}

function assertSameFiles(expected, got) {
    assert.deepEqual(Object.keys(got).sort(), Object.keys(expected).sort());
    for (const name of Object.keys(expected))
        assert.ok(expected[name].equals(got[name]), name + ' differs from varnik-cli\'s');
}

const examples = ['observer1.qvf', 'observer2.qvf'].map((name) => join(root, 'examples', name));

describe('the page', () => {
    test('says on its first screen that nothing leaves the machine', async () => {
        const page = await openPage();
        const text = await page.textContent('#privacy');
        assert.match(text, /stay on this computer/);
        assert.ok(await page.isVisible('#privacy'));
        await page.close();
    });

    test('the sample pair: Kappa = 0.74 and varnik-cli\'s report folder', async () => {
        const page = await openPage();
        await runFiles(page, examples);
        const notes = await page.textContent('#notes');
        assert.match(notes, /^Kappa = 0\.74$/m);
        assert.match(await page.textContent('#status'), /Kappa = 0\.74/);
        const expected = cliReport(examples, [], ['observer1.qvf', 'observer2.qvf']);
        assert.equal(notes, expected.out);
        assertSameFiles(expected.files, await downloadedReport(page));
        const shown = await page.frameLocator('#report').locator('body').textContent();
        assert.match(shown, /0\.74/);
        await page.close();
    });

    test('files dropped on the page run as files chosen', async () => {
        const page = await openPage();
        const files = examples.map((path) => ({name: basename(path), text: readFileSync(path, 'latin1')}));
        const dropped = await page.evaluateHandle((list) => {
            const transfer = new DataTransfer();
            for (const file of list)
                transfer.items.add(new File([Uint8Array.from(file.text, (c) => c.charCodeAt(0))], file.name));
            return transfer;
        }, files);
        await page.dispatchEvent('#drop-zone', 'drop', {dataTransfer: dropped});
        assert.deepEqual(await page.$$eval('#chosen li', (items) => items.length), 2);
        await page.click('#run');
        await page.waitForFunction(() => /Kappa = 0\.74/.test(document.getElementById('status').textContent));
        await page.close();
    });

    // The archives are read by the same C++ as varnik-cli's (zlib and libzip built for the page).
    test('a gzipped BORIS project and an xlsx export: varnik-cli timed\'s report folders', async () => {
        const project = join(scratch, 'study.boris.gz');
        writeFileSync(project, gzipSync(readFileSync(join(root, 'tests', 'fixtures', 'import', 'boris-two-observers',
                                                          'project.boris'))));
        const rows = [['Observation id', 'Subject', 'Behavior', 'Modifier #1', 'Behavior type', 'Time'],
                      ['ana', 'Infant', 'Approach', '', 'POINT', '1.5'], ['ana', 'Infant', 'Groom', 'left', 'POINT', '4'],
                      ['ben', 'Infant', 'Approach', '', 'POINT', '1.75'], ['ben', 'Infant', 'Groom', 'left', 'POINT', '4.25']];
        const cell = (value, r, c) => {
            const at = String.fromCharCode(65 + c) + (r + 1);
            return r > 0 && c === 5 ? `<c r="${at}"><v>${value}</v></c>`
                                    : `<c r="${at}" t="inlineStr"><is><t>${value}</t></is></c>`;
        };
        const sheet = '<worksheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main"><sheetData>' +
            rows.map((row, r) => `<row r="${r + 1}">` +
                     row.map((value, c) => (value === '' ? '' : cell(value, r, c))).join('') + '</row>').join('') +
            '</sheetData></worksheet>';
        const workbook = join(scratch, 'export.xlsx');
        writeFileSync(workbook, zipSync({
            'xl/workbook.xml': strToU8('<workbook xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/' +
                                       'relationships"><sheets><sheet name="ana" sheetId="1" r:id="rId1"/></sheets></workbook>'),
            'xl/_rels/workbook.xml.rels': strToU8('<Relationships><Relationship Id="rId1" Target="worksheets/data.xml"/>' +
                                                  '</Relationships>'),
            'xl/worksheets/data.xml': strToU8(sheet)}));
        for (const [source, args] of [[project, []], [workbook, ['--with-modifiers']]]) {
            const page = await openPage();
            await runFiles(page, [source], async (p) => {
                assert.equal(await p.inputValue('#kind'), 'timed');
                if (args.length > 0)
                    await p.check('#with-modifiers');
            });
            const expected = cliReport([source], ['timed', basename(source), ...args]);
            assert.equal(expected.status, 0, expected.out);
            assert.equal(await page.textContent('#notes'), expected.out);
            assertSameFiles(expected.files, await downloadedReport(page));
            await page.close();
        }
    });

    test('a BORIS project: varnik-cli timed\'s report folder', async () => {
        const fixture = join(root, 'tests', 'fixtures', 'import', 'boris-two-videos', 'study.boris');
        const page = await openPage();
        await runFiles(page, [fixture], async (p) => {
            assert.equal(await p.inputValue('#kind'), 'timed');
            await p.check('#pair-by-media');
            await p.selectOption('#state-events', 'start-stop');
            await p.check('#with-modifiers');
            await p.fill('#tolerance', '1.5');
        });
        const expected = cliReport([fixture], ['timed', 'study.boris', '--tolerance', '1.5', '--state-events',
                                               'start-stop', '--pair-by', 'media', '--with-modifiers']);
        assert.equal(expected.status, 0);
        assert.equal(await page.textContent('#notes'), expected.out);
        assertSameFiles(expected.files, await downloadedReport(page));
        await page.close();
    });

    test('a refused pair lists the problems varnik-cli check lists, and the page goes on', async () => {
        const folder = join(root, 'tests', 'fixtures', 'check', 'several-kinds-in-both-files');
        const files = ['file1.qvf', 'file2.qvf'].map((name) => join(folder, name));
        const page = await openPage();
        await runFiles(page, files);
        const check = spawnSync(cli, ['check', '--format', 'json', 'file1.qvf', 'file2.qvf'],
                                {cwd: folder, env: cliEnvironment});
        assert.equal(check.status, 1);
        const expected = JSON.parse(check.stdout.toString());
        const rows = await page.$$eval('#problems tbody tr',
                                       (trs) => trs.map((tr) => [...tr.cells].map((td) => td.textContent)));
        assert.ok(expected.length > 3);
        assert.deepEqual(rows, expected.map((p) => [p.file, String(p.line), String(p.column), p.severity, p.message]));
        assert.ok(await page.isHidden('#report-block'));
        // One file alone: its own problems.
        await page.click('button[aria-label="Remove file2.qvf"]');
        await runFiles(page, []);
        const alone = spawnSync(cli, ['check', '--format', 'json', 'file1.qvf'], {cwd: folder, env: cliEnvironment});
        const aloneRows = await page.$$eval('#problems tbody tr',
                                            (trs) => trs.map((tr) => [...tr.cells].map((td) => td.textContent)));
        assert.deepEqual(aloneRows, JSON.parse(alone.stdout.toString())
                                        .map((p) => [p.file, String(p.line), String(p.column), p.severity, p.message]));
        assert.match(await page.textContent('#status'), /refused: \d+ problems are listed/);
        // The same page then runs a good pair.
        await page.click('button[aria-label="Remove file1.qvf"]');
        await runFiles(page, examples);
        assert.match(await page.textContent('#notes'), /^Kappa = 0\.74$/m);
        assert.ok(await page.isHidden('#problems-block'));
        await page.close();
    });

    test('Cancel stops a run and the next run works', async () => {
        const page = await openPage();
        await page.setInputFiles('#files', examples);
        await page.fill('#bootstrap', '1000000');
        await page.click('#run');
        await page.click('#cancel');
        assert.match(await page.textContent('#status'), /Cancelled/);
        assert.equal(await page.isEnabled('#run'), true);
        await page.fill('#bootstrap', '2000');
        await page.click('#run');
        await page.waitForFunction(() => /Kappa = 0\.74/.test(document.getElementById('status').textContent));
        await page.close();
    });

    test('a browser without WebAssembly SIMD is told why nothing runs, and the page goes on', async () => {
        const page = await context.newPage();
        // The worker as such a browser runs it: no module with SIMD instructions in it is valid.
        await page.addInitScript(() => {
            let source;
            Object.defineProperty(window, 'VarnikWorkerSource', {
                configurable: true,
                get: () => source,
                set: (text) => {
                    source = 'WebAssembly.validate = () => false;\n' + text;
                },
            });
        });
        await page.goto(pageUrl);
        await page.setInputFiles('#files', examples);
        await page.click('#run');
        await page.waitForFunction(() => /stopped|Kappa/.test(document.getElementById('status').textContent));
        assert.match(await page.textContent('#status'),
                     /^The engine stopped: this browser does not run WebAssembly SIMD/);
        assert.equal(await page.isEnabled('#run'), true);
        await page.close();
    });

    test('reflows at 200 % zoom without a horizontal scroll bar', async () => {
        const page = await context.newPage({viewport: {width: 640, height: 480}});
        await page.setViewportSize({width: 640, height: 480}); // 1280 px at 200 %
        await page.goto(pageUrl);
        await page.setInputFiles('#files', examples);
        const overflow = await page.evaluate(() => document.documentElement.scrollWidth -
                                                   document.documentElement.clientWidth);
        assert.ok(overflow <= 0, 'wider than the window by ' + overflow + ' px');
        await page.close();
    });

    test('axe finds no accessibility violation, before and after a run', async () => {
        const page = await openPage();
        const axe = readFileSync(require.resolve('axe-core/axe.min.js'), 'utf8');
        const violations = async () => {
            await page.evaluate(axe);
            return page.evaluate(async () => {
                // The report page in the frame is checked as the report's own page.
                const result = await window.axe.run(document, {iframes: false});
                return result.violations.map((v) => v.id + ': ' + v.nodes.map((n) => n.target).join(' '));
            });
        };
        assert.deepEqual(await violations(), []);
        await runFiles(page, examples);
        assert.deepEqual(await violations(), []);
        await page.close();
    });

    test('its policy lets neither the page nor a worker of it open a connection', async () => {
        const page = await openPage();
        const seen = [];
        page.on('request', (request) => seen.push(request.url()));
        const fromPage = await page.evaluate(() => fetch('http://127.0.0.1:9/page').then(() => 'sent', () => 'refused'));
        const fromWorker = await page.evaluate(() => new Promise((done) => {
            const code = "fetch('http://127.0.0.1:9/worker').then(() => postMessage('sent'), () => postMessage('refused'))";
            new Worker(URL.createObjectURL(new Blob([code]))).onmessage = (event) => done(event.data);
        }));
        assert.deepEqual([fromPage, fromWorker], ['refused', 'refused']);
        assert.deepEqual(seen.filter((url) => url.startsWith('http')), []);
        await page.close();
    });

    test('every request is one of the page\'s own files', () => {
        assert.ok(requests.length > 0);
        const own = new Set(['index.html', 'style.css', 'app.js', 'engine.js', 'fflate.js']);
        const foreign = requests.filter((url) => {
            if (url.startsWith('blob:') || url.startsWith('data:'))
                return false; // made by the page itself: its worker, its download
            if (url.startsWith('http://127.0.0.1:9/'))
                return false; // the policy test's own attempts, refused before they leave
            if (!url.startsWith('file://'))
                return true;
            const path = fileURLToPath(url);
            return dirname(path) !== pageFolder || !own.has(basename(path));
        });
        assert.deepEqual(foreign, []);
        if (process.env.VARNIK_WEB_SHOW_REQUESTS)
            console.log(requests.map((url) => url.slice(0, 100)));
    });
});
