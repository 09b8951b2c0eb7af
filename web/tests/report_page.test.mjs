// report.html of a pair with more segments than the page draws in full, opened from the file
// system in Debian's chromium: it fetches nothing but itself; the worst-agreeing segments come
// first; every segment's button draws exactly the alignment lines of varnik-cli's Notes
// (--show-align); without script the table of segments still reads.
// Needs VARNIK_CLI, the native varnik-cli.
import {after, before, describe, test} from 'node:test';
import assert from 'node:assert/strict';
import {spawnSync} from 'node:child_process';
import {mkdirSync, mkdtempSync, rmSync, writeFileSync} from 'node:fs';
import {createRequire} from 'node:module';
import {tmpdir} from 'node:os';
import {dirname, join, resolve} from 'node:path';
import {fileURLToPath, pathToFileURL} from 'node:url';

const require = createRequire(import.meta.url);
const {chromium} = require('playwright-core');

const root = resolve(dirname(fileURLToPath(import.meta.url)), '..', '..');
const cli = process.env.VARNIK_CLI || join(root, 'build', 'cli', 'varnik-cli');
const scratch = mkdtempSync(join(tmpdir(), 'varnik-report-page-'));
const width = 7;

// A pair of some sessions of 3 segments, 2 to 13 events each, in a folder of its own; observer
// 2 drops, adds and changes some of observer 1's codes.
function writePair(folder, codes, sessions) {
    let seed = 12345;
    const random = (n) => { seed = (seed * 1103515245 + 12345) % 2147483648; return Math.floor(seed / 65536) % n; };
    const header = 'Event (' + codes.join(' ') + ') ;\n';
    let first = header, second = header;
    for (let session = 1; session <= sessions; ++session) {
        const segments1 = [], segments2 = [];
        for (let segment = 0; segment < 3; ++segment) {
            const events1 = [], events2 = [];
            for (let e = 2 + random(12); e > 0; --e) {
                const code = codes[random(codes.length)];
                events1.push(code);
                const edit = random(10);
                if (edit === 0) continue;
                events2.push(edit === 1 ? codes[random(codes.length)] : code);
                if (edit === 2) events2.push(codes[random(codes.length)]);
            }
            segments1.push(events1.join(' '));
            // A lone word after a label is not a segment of its own.
            while (events2.length < 2)
                events2.push('Rest');
            segments2.push(events2.join(' '));
        }
        first += `<session ${session}> ${segments1.join(' ;\n  ')} /\n`;
        second += `<session ${session}> ${segments2.join(' ;\n  ')} /\n`;
    }
    writeFileSync(join(folder, 'observer1.qvf'), first);
    writeFileSync(join(folder, 'observer2.qvf'), second);
}

// The Notes' alignment display lines of each segment pair, in run order.
function notesAlignments(out) {
    const segments = [];
    let lines = null;
    for (const line of out.split('\n')) {
        if (line.startsWith('Alignment ')) {
            lines = [];
            segments.push(lines);
        } else if (line.startsWith('LCS = ')) {
            lines = null;
        } else if (lines && line !== '') {
            lines.push(line);
        }
    }
    return segments;
}

// A drawn alignment's lines without their row marks ("1 ", "  ", "2 ") and the blank lines
// between chunks.
const drawnLines = (text) => text.split('\n').filter((line) => line !== '').map((line) => line.slice(2));

let browser;

before(async () => {
    browser = await chromium.launch({executablePath: process.env.CHROMIUM || '/usr/bin/chromium',
                                     args: ['--no-sandbox']});
});

after(async () => {
    await browser?.close();
    rmSync(scratch, {recursive: true, force: true});
});

// The report folder of the case's pair, written by varnik-cli beside its Notes' alignments.
function writeReport(name, codes, sessions) {
    const folder = join(scratch, name);
    mkdirSync(folder);
    writePair(folder, codes, sessions);
    const run = spawnSync(cli, ['--show-align', '--width', String(width), '--report-dir', 'report',
                                'observer1.qvf', 'observer2.qvf'],
                          {cwd: folder, env: {...process.env, LC_ALL: 'C'}});
    assert.equal(run.status, 0, run.stderr.toString());
    return {notes: notesAlignments(run.stdout.toString()),
            pageUrl: pathToFileURL(join(folder, 'report', 'report.html')).href};
}

async function open(pageUrl, options = {}) {
    const context = await browser.newContext(options);
    const requests = [];
    context.on('request', (request) => requests.push(request.url()));
    const page = await context.newPage();
    const errors = [];
    page.on('pageerror', (error) => errors.push(error.message));
    await page.goto(pageUrl);
    return {context, page, requests, errors};
}

const behaviour = ['Approach', 'Groom', 'Play', 'Rest', 'Vocalise', 'Withdraw', 'Look'];
// The most codes a file declares, each its own initial (where two codes share an abbreviation
// the page marks a substitution where the Notes see a match).
const most = Array.from({length: 25}, (_, k) => String.fromCharCode(65 + k)).map((initial) => initial === 'R' ? 'Rest' : `${initial}ct`);
const cases = [
    {name: 'seven codes, more segments than one block of the table', codes: behaviour, sessions: 180},
    {name: 'twenty-five codes', codes: most, sessions: 12},
];

for (const {name, codes, sessions} of cases) {
    describe(`the report page of a pair of many segments: ${name}`, () => {
        let notes;
        let pageUrl;
        before(() => ({notes, pageUrl} = writeReport(name.replace(/\W+/g, '-'), codes, sessions)));

        test('the fixture has more segments than the page draws in full', () => {
            assert.equal(notes.length, 3 * sessions);
            assert.ok(notes.length > 20);
        });

        test('every segment\'s button draws the Notes\' alignment lines, with nothing fetched', async () => {
            const {context, page, requests, errors} = await open(pageUrl);
            const buttons = page.locator('table.segments button[data-segment]');
            assert.equal(await buttons.count(), notes.length);
            // The first by the pointer, the others by the buttons' own click, in one go.
            await buttons.nth(0).click();
            await page.evaluate(() => document.querySelectorAll('table.segments button[data-segment]')
                .forEach((button, s) => s > 0 && button.click()));
            const shown = await page.locator('table.segments tr.shown pre.alignment').allTextContents();
            assert.equal(shown.length, notes.length);
            for (let s = 0; s < notes.length; ++s)
                assert.deepEqual(drawnLines(shown[s]), notes[s], `segment ${s + 1}`);
            // Drawn on demand the same spans as drawn in full: each line's runs, one class a kind.
            const drawnSpans = await page.locator('div.segment pre.alignment').first().innerHTML();
            const title = await page.locator('div.segment .title').first().textContent();
            const [, session, segment] = /^Session (\d+) .*, segment (\d+)/.exec(title);
            const index = (Number(session) - 1) * 3 + Number(segment) - 1;
            assert.equal(await page.locator('table.segments tr.shown pre.alignment').nth(index).innerHTML(), drawnSpans);
            // A second press hides it again.
            await buttons.nth(0).click();
            assert.equal(await page.locator('table.segments tr.shown').count(), notes.length - 1);
            assert.equal(await buttons.nth(0).getAttribute('aria-expanded'), 'false');
            assert.deepEqual(requests, [pageUrl]);
            assert.deepEqual(errors, []);
            await context.close();
        });

        test('the worst-agreeing segments are drawn in full first', async () => {
            const {context, page} = await open(pageUrl);
            const rows = await page.locator('table.segments tr').evaluateAll((trs) => trs.filter((tr) => tr.cells[0].tagName === 'TD').map(
                (tr) => ({title: `Session ${tr.cells[0].textContent} ${tr.cells[1].textContent}, segment ${tr.cells[2].textContent}`,
                          share: Number(tr.cells[8].textContent)})));
            const titles = await page.locator('div.segment .title').evaluateAll(
                (divs) => divs.map((div) => div.firstChild.textContent.trim()));
            assert.equal(titles.length, 20);
            const worst = rows.map((row, order) => ({...row, order}))
                .sort((a, b) => a.share - b.share || a.order - b.order).slice(0, 20).map((row) => row.title);
            assert.deepEqual(titles, worst);
            await context.close();
        });

        test('without script the table of segments reads, its buttons hidden', async () => {
            const {context, page} = await open(pageUrl, {javaScriptEnabled: false});
            assert.equal(await page.locator('table.segments tr:has(td)').count(), notes.length);
            assert.equal(await page.locator('table.segments button').first().isVisible(), false);
            assert.equal(await page.locator('div.segment').count(), 20);
            await context.close();
        });
    });
}
