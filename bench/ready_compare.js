// Ready loads side by side: our loader (ready_load) against the web
// client's way (ready_load.js) on the same frame, each load set in a fresh
// process, the two in turn so that both see the same machine. Prints the
// median of each figure and the median of the pairwise ratios ours/node.
//
//   node bench/ready_compare.js BUILD/out/ready_load [ROUNDS] [LOADS]
//
// The frame goes to /tmp/ready_frame.json, written once by
// `ready_load --dump`.
'use strict';

const { execFileSync } = require('child_process');
const fs = require('fs');
const path = require('path');

const [loader, roundsArg, loadsArg] = process.argv.slice(2);
if (!loader) {
    process.stderr.write('usage: node ready_compare.js PATH/TO/ready_load [ROUNDS] [LOADS]\n');
    process.exit(2);
}
const rounds = Math.max(1, parseInt(roundsArg || '7', 10));
const loads = String(Math.max(2, parseInt(loadsArg || '5', 10)));
const frame = '/tmp/ready_frame.json';
if (!fs.existsSync(frame))
    execFileSync(loader, ['--dump', frame]);

const run = (command, args) => JSON.parse(execFileSync(command, args, { encoding: 'utf8' }));
const median = (values) => {
    const sorted = [...values].sort((a, b) => a - b);
    const mid = sorted.length >> 1;
    return sorted.length % 2 ? sorted[mid] : (sorted[mid - 1] + sorted[mid]) / 2;
};
const figures = (result) => ({
    first: result.first_ms, later: median(result.later_ms), held: result.held_mb,
    peak: result.peak_mb, heap: result.heap_mb,
});

const ours = [], node = [];
for (let round = 0; round < rounds; ++round) {
    ours.push(figures(run(loader, [frame, loads])));
    node.push(figures(run(process.execPath,
        ['--expose-gc', path.join(__dirname, 'ready_load.js'), frame, loads])));
}

const mb = fs.statSync(frame).size / 1e6;
console.log(`frame ${mb.toFixed(1)} MB, ${rounds} rounds of ${loads} loads, fresh processes in turn`);
console.log('figure            ours      node     ours/node   (medians; ratio: median of pairs)');
const row = (name, key, unit) => {
    const a = median(ours.map((f) => f[key])), b = median(node.map((f) => f[key]));
    const ratio = median(ours.map((f, i) => f[key] / node[i][key]));
    const cell = (v) => `${v.toFixed(1)} ${unit}`.padStart(9);
    console.log(`${name.padEnd(16)}${cell(a)} ${cell(b)}   ${ratio.toFixed(2)}×`);
};
row('first load', 'first', 'ms');
row('later loads', 'later', 'ms');
row('held (RSS)', 'held', 'MB');
row('peak (RSS)', 'peak', 'MB');
row('heap in use', 'heap', 'MB');
console.log(`held per JSON MB: ours ${(median(ours.map((f) => f.held)) / mb).toFixed(1)}×,` +
    ` node ${(median(node.map((f) => f.held)) / mb).toFixed(1)}×`);
