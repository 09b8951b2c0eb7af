// The report folder of generated pairs (bench/generate_pair) and how fast its page opens, in
// one run: varnik-cli --report-dir (defaults) against the plain job on the 1M-event pair, CPU
// time, runs interleaved; then report.html of the 1M and 4M pairs opened from the file system
// in Debian's chromium, the time to its first contentful paint (the first screen: the title
// and the study's figures) and to its load event, and the page's size. A benchmark, not a test.
//   node web/bench/report_open.mjs [RUNS]   (after the native build)
import {spawnSync} from 'node:child_process';
import {mkdtempSync, rmSync, statSync} from 'node:fs';
import {createRequire} from 'node:module';
import {loadavg, tmpdir} from 'node:os';
import {dirname, join, resolve} from 'node:path';
import {fileURLToPath, pathToFileURL} from 'node:url';

const require = createRequire(import.meta.url);
const {chromium} = require('playwright-core');
const root = resolve(dirname(fileURLToPath(import.meta.url)), '..', '..');
const build = process.env.VARNIK_BUILD_DIR || join(root, 'build');
const runs = Number(process.argv[2] || 5);
const work = mkdtempSync(join(tmpdir(), 'varnik-report-open-'));
const cli = join(build, 'cli', 'varnik-cli');

function generatePair(events) {
    const files = [join(work, `${events}-1.qvf`), join(work, `${events}-2.qvf`)];
    spawnSync(join(build, 'bench', 'generate_pair'), ['--events', String(events), ...files], {stdio: 'ignore'});
    return files;
}

// varnik-cli's user and system CPU time, in seconds, from the kernel's accounting of the child
// (finer than /usr/bin/time's hundredths: the plain job takes a few of them).
const childSeconds = 'import resource, subprocess, sys\n' +
    'subprocess.run(sys.argv[1:], stdout=subprocess.DEVNULL, check=True)\n' +
    'usage = resource.getrusage(resource.RUSAGE_CHILDREN)\n' +
    'print(usage.ru_utime + usage.ru_stime)';
function cliSeconds(args) {
    const timed = spawnSync('python3', ['-c', childSeconds, cli, ...args], {env: {...process.env, LC_ALL: 'C'}});
    if (timed.status !== 0)
        throw new Error(`varnik-cli ${args.join(' ')}: ${timed.stderr}`);
    return Number(timed.stdout.toString());
}

const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];
const min = (values) => Math.min(...values);
const fixed = (value, decimals = 2) => value.toFixed(decimals);

const pairs = {1000000: generatePair(1000000), 4000000: generatePair(4000000)};
// The null's default budget of re-aligned cells is most of the folder's time; without it the
// rest of the folder (the interval, report.json, the CSV files and the page).
const plain = [], report = [], noNull = [];
for (let run = 0; run < runs; ++run) {
    plain.push(cliSeconds(pairs[1000000]));
    report.push(cliSeconds(['--report-dir', join(work, 'report-1000000'), ...pairs[1000000]]));
    noNull.push(cliSeconds(['--null', '0', '--report-dir', join(work, 'report-no-null'), ...pairs[1000000]]));
}
const seconds = (values) => `min ${fixed(min(values), 3)} median ${fixed(median(values), 3)}`;
console.log(`1M pair, CPU s over ${runs} interleaved runs: plain job ${seconds(plain)}; ` +
            `--report-dir ${seconds(report)}; --report-dir --null 0 ${seconds(noNull)}`);
const ratio = (values) => `${fixed(median(values) / median(plain))} (medians), ${fixed(min(values) / min(plain))} (minima)`;
console.log(`--report-dir / plain job: ${ratio(report)}; target <= 2`);
console.log(`--report-dir --null 0 / plain job: ${ratio(noNull)}`);
cliSeconds(['--report-dir', join(work, 'report-4000000'), ...pairs[4000000]]);

const browser = await chromium.launch({executablePath: process.env.CHROMIUM || '/usr/bin/chromium',
                                       args: ['--no-sandbox']});
for (const events of [1000000, 4000000]) {
    const page = join(work, `report-${events}`, 'report.html');
    const paints = [], loads = [];
    for (let run = 0; run < runs; ++run) {
        const context = await browser.newContext();
        const tab = await context.newPage();
        await tab.goto(pathToFileURL(page).href, {waitUntil: 'load', timeout: 120000});
        const [paint, load] = await tab.evaluate(() => [
            performance.getEntriesByName('first-contentful-paint')[0]?.startTime ?? NaN,
            performance.getEntriesByType('navigation')[0].loadEventStart]);
        paints.push(paint / 1000);
        loads.push(load / 1000);
        await context.close();
    }
    console.log(`${events / 1e6}M events: report.html ${fixed(statSync(page).size / 1e6, 1)} MB; first contentful paint ` +
                `median ${fixed(median(paints))} s (min ${fixed(min(paints))}), target < 1 s; load median ${fixed(median(loads))} s`);
}
await browser.close();
console.log(`load average ${loadavg().map((value) => fixed(value)).join(' ')}`);
rmSync(work, {recursive: true, force: true});
